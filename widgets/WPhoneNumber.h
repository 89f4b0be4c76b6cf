#ifndef WPHONENUMBER_H
#define WPHONENUMBER_H

#include <QString>

// How the dialer shows a telephone number.
class WPhoneNumber
{
public:
    // "123-4567" and "(123) 456-7890"; anything else as it stands.
    static QString format(const QString& digits);
};

#endif // WPHONENUMBER_H
