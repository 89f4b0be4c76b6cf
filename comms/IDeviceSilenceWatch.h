#ifndef IDEVICESILENCEWATCH_H
#define IDEVICESILENCEWATCH_H

#include <QObject>
#include <QTimer>

// Judges a connected device by what it sends. The silence bound runs from
// the first request written after the device last sent anything, and is
// stopped by any bytes from it: a device asked something that sends nothing
// at all for the bound is taken for gone.
class IDeviceSilenceWatch : public QObject
{
    Q_OBJECT

public:
    explicit IDeviceSilenceWatch(int boundMs, QObject* pParent = nullptr);

    void setBoundMs(int ms) { m_timer.setInterval(ms); }
    int boundMs() const { return m_timer.interval(); }

    // The connection is made and requests go out.
    bool isLinkUp() const { return m_linkUp; }
    void linkMade();
    void linkLost();

    // The device was asked something that awaits expectedReply; probeReply
    // is the one request whose silence is an answer.
    void noteAsked(const QByteArray& expectedReply, const QByteArray& probeReply);
    // The device sent something.
    void noteHeard() { m_timer.stop(); }

signals:
    // The link is up, and the device sent nothing for the bound after being asked.
    void silenceBoundPassed();

private:
    void onTimeout();

    QTimer m_timer;
    bool m_linkUp = false;
};

#endif // IDEVICESILENCEWATCH_H
