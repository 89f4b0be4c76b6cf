#ifndef HROOT_H
#define HROOT_H

#include "HComposite.h"

// The top of a design tree: the application model reads the design file
// into it, searches it and prunes it.
class HRoot : public HComposite
{
    Q_OBJECT

public:
    HRoot();

    QString getCategory() const override;
};

#endif // HROOT_H
