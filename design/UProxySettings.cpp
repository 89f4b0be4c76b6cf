#include "UProxySettings.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThreadPool>

#include <atomic>

namespace {

// The writes on their way to the disk, one after the other on one thread,
// and what the store will hold once they are done.
struct ProxySettingsWriter
{
    ProxySettingsWriter()
    {
        pool.setMaxThreadCount(1);
        pool.setObjectName(QStringLiteral("proxy settings"));
    }

    QThreadPool pool;
    std::atomic<int> writesInFlight { 0 };
    // Read and written by the callers' thread only.
    QVariantMap pending;
    bool waitsAtExit = false;
    QMutex observerMutex;
    UProxySettings::WriteObserver observer;
};

ProxySettingsWriter& writer()
{
    static ProxySettingsWriter instance;
    return instance;
}

QVariantMap fileContents()
{
    const QSettings store = UProxySettings::store();
    QVariantMap contents;
    for (const QString& key : store.allKeys())
        contents.insert(key, store.value(key));
    return contents;
}

// While writes are in flight the file is not read: its lock is held while it
// is synced.
QVariantMap currentContents()
{
    ProxySettingsWriter& w = writer();
    return w.writesInFlight.load(std::memory_order_acquire) > 0 ? w.pending : fileContents();
}

void writeToFile(const QVariantMap& values)
{
    ProxySettingsWriter& w = writer();
    {
        const QMutexLocker lock(&w.observerMutex);
        if (w.observer)
            w.observer(values.keys());
    }
    {
        QSettings store = UProxySettings::store();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            store.setValue(it.key(), it.value());
        store.sync();
    }
    w.writesInFlight.fetch_sub(1, std::memory_order_release);
}

} // namespace

QSettings UProxySettings::store()
{
    return QSettings(QStringLiteral("com.TarvikDavuraverovi"), QStringLiteral("SonmaraRemote"));
}

QVariant UProxySettings::value(const QString& key, const QVariant& fallback)
{
    ProxySettingsWriter& w = writer();
    if (w.writesInFlight.load(std::memory_order_acquire) > 0)
        return w.pending.value(key, fallback);
    return store().value(key, fallback);
}

void UProxySettings::setValues(const QVariantMap& values)
{
    ProxySettingsWriter& w = writer();
    QVariantMap contents = currentContents();
    QVariantMap changed;
    // The file holds text: a value is the same when its text is.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const auto stored = contents.constFind(it.key());
        if (stored == contents.cend() || stored->toString() != it.value().toString())
            changed.insert(it.key(), it.value());
    }
    if (changed.isEmpty())
        return;
    contents.insert(changed);
    w.pending = contents;
    w.writesInFlight.fetch_add(1, std::memory_order_acq_rel);
    if (!w.waitsAtExit && QCoreApplication::instance()) {
        qAddPostRoutine(&UProxySettings::waitForWrites);
        w.waitsAtExit = true;
    }
    w.pool.start([changed] { writeToFile(changed); });
}

void UProxySettings::waitForWrites()
{
    writer().pool.waitForDone();
}

void UProxySettings::setWriteObserver(WriteObserver observer)
{
    ProxySettingsWriter& w = writer();
    const QMutexLocker lock(&w.observerMutex);
    w.observer = std::move(observer);
}
