#ifndef UPROXYSETTINGS_H
#define UPROXYSETTINGS_H

#include <QSettings>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// The one settings store of the GWX proxy choice: "isGwxIpSet", "gwxIp",
// "isDesignHasGwx", "proxyInfo" and "proxyType". The design reader, the
// device nodes and the QML bridge all read and write these keys here, so
// that an address the user saves is the one the devices use.
//
// Devices set these keys as they go online, on the GUI thread: a value the
// store holds already is not written again, and a change is written and
// synced to disk on a thread of its own. Until it has been, reads answer
// from memory, so that none of them waits for the disk.
class UProxySettings
{
public:
    // The store's file as it stands on disk.
    static QSettings store();

    static QVariant value(const QString& key, const QVariant& fallback = QVariant());
    // Stores those of the values that the store does not hold already.
    static void setValues(const QVariantMap& values);
    // Returns once every change has reached the disk: at the program's end,
    // and before the file itself is read.
    static void waitForWrites();

    // Told on the writing thread of the keys of each write, before it goes
    // to disk.
    using WriteObserver = std::function<void(const QStringList& keys)>;
    static void setWriteObserver(WriteObserver observer);
};

#endif // UPROXYSETTINGS_H
