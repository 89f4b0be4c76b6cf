#ifndef IHOSTPROBE_H
#define IHOSTPROBE_H

#include <QObject>
#include <QString>

#include <memory>

// Tells whether a device's host still answers on the network. The TCP
// client asks when it has written and heard nothing for a long time; an
// unreachable host makes it write a probe that lets the socket find out.
class IHostProbe : public QObject
{
    Q_OBJECT

public:
    ~IHostProbe() override;

    // Starts one check of host; finished follows once, later. False, and
    // nothing started, while a check is still running.
    virtual bool start(const QString& host) = 0;
    virtual bool isRunning() const = 0;

    // The check of the platform the program runs on.
    static std::unique_ptr<IHostProbe> createSystemProbe();

signals:
    void finished(bool reachable);
};

#endif // IHOSTPROBE_H
