#ifndef IHOSTCHECK_H
#define IHOSTCHECK_H

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class IHostProbe;

// Checks the host of a device that was written to and stayed silent for the
// check interval. A host found unreachable on the connection it was checked
// on is reported, so that the client writes a probe and the socket finds
// out; a check that ends after its connection is gone reports nothing.
class IHostCheck : public QObject
{
    Q_OBJECT

public:
    explicit IHostCheck(int intervalMs, QObject* pParent = nullptr);
    ~IHostCheck() override;

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    void setIntervalMs(int ms) { m_timer.setInterval(ms); }
    void setProbe(std::unique_ptr<IHostProbe> pProbe);
    void setHost(const QString& host) { m_host = host; }
    // Whether the client has a socket: only then is a check timed after one ends.
    void setSocketOpen(bool open) { m_socketOpen = open; }

    // Times a check, unless one is timed already.
    void start();
    // Times a check from now.
    void restart();
    void stop() { m_timer.stop(); }
    void noteConnectionMade() { ++m_connectionsMade; }

signals:
    void hostUnreachable();

private:
    void onTimeout();
    void onProbeFinished(bool reachable);

    QTimer m_timer;
    bool m_enabled = true;
    bool m_socketOpen = false;
    QString m_host;
    // Connections made so far, and the one a running probe was started on.
    quint64 m_connectionsMade = 0;
    quint64 m_probedConnection = 0;
    std::unique_ptr<IHostProbe> m_pProbe;
};

#endif // IHOSTCHECK_H
