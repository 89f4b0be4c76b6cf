#ifndef IDEVICESILENCEWATCH_H
#define IDEVICESILENCEWATCH_H

#include <QObject>
#include <QTimer>

// Judges a device on a link by what it sends. The silence bound runs from
// the first request written after the device last sent anything, and is
// stopped by anything from it: a device asked something that sends nothing
// at all for the bound is taken for gone, until it sends something again.
// A device that is only listened to (it pushes its changes) is asked nothing
// by its link: with the keep-alive on, a link that has asked nothing and
// heard nothing for half the bound is told to ask (keepAliveDue), and a
// device that stays silent is let go a bound after it last said anything.
class IDeviceSilenceWatch : public QObject
{
    Q_OBJECT

public:
    explicit IDeviceSilenceWatch(int boundMs, QObject* pParent = nullptr);

    void setBoundMs(int ms);
    int boundMs() const { return m_boundMs; }

    // The connection is made and requests go out.
    bool isLinkUp() const { return m_linkUp; }
    void linkMade();
    void linkLost();

    void setKeepAliveEnabled(bool enabled);
    bool isKeepAliveEnabled() const { return m_keepAliveEnabled; }

    // The device was asked something that awaits a reply.
    void noteAsked();
    // The device sent something.
    void noteHeard();

    // Asked, the device sent nothing for the bound on this link, and nothing
    // since.
    bool isSilent() const { return m_silent; }
    // Counts the times the device sent something, over every link: a change
    // shows it alive.
    quint64 heardCount() const { return m_heardCount; }

signals:
    // The link is up, and the device sent nothing for the bound after being asked.
    void silenceBoundPassed();
    // The link is up, and nothing was asked or heard for half the bound.
    void keepAliveDue();

private:
    void onTimeout();
    void onKeepAliveTimeout();
    void restartKeepAlive();

    int m_boundMs = 0;
    QTimer m_timer;
    QTimer m_keepAlive;
    bool m_linkUp = false;
    bool m_keepAliveEnabled = false;
    bool m_silent = false;
    quint64 m_heardCount = 0;
};

#endif // IDEVICESILENCEWATCH_H
