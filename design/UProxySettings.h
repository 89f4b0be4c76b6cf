#ifndef UPROXYSETTINGS_H
#define UPROXYSETTINGS_H

#include <QSettings>

// The one settings store of the GWX proxy choice: "isGwxIpSet", "gwxIp",
// "isDesignHasGwx", "proxyInfo" and "proxyType". The design reader, the
// device nodes and the QML bridge all read and write these keys here, so
// that an address the user saves is the one the devices use.
class UProxySettings
{
public:
    static QSettings store();
};

#endif // UPROXYSETTINGS_H
