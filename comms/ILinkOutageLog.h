#ifndef ILINKOUTAGELOG_H
#define ILINKOUTAGELOG_H

#include <QString>

// Logs the outages of a device link, not each attempt that fails while the
// device stays away: the first failure of an outage is a warning, the
// further ones are debug lines, and the device heard again after an outage
// is a warning that names how many attempts failed meanwhile.
class ILinkOutageLog
{
public:
    void noteFailure(const QString& text);
    void noteDeviceHeard(const QString& device);

private:
    int m_failures = 0;
};

#endif // ILINKOUTAGELOG_H
