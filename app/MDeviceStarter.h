#ifndef MDEVICESTARTER_H
#define MDEVICESTARTER_H

#include "HChassis.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

// Takes the devices of a design online over several turns of the event
// loop: setting up a device's link (its transport, its dispatcher thread,
// its socket) costs a little each, and a design of a hundred devices taken
// online in one go held the window up for well over a tenth of a second.
// Each turn starts devices until its time budget is spent, at least one,
// and the window draws and handles input between turns. A device deleted
// while it waits is skipped.
class MDeviceStarter : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTurnBudgetMs = 5;

    using StartDevice = std::function<void(HChassis*)>;

    explicit MDeviceStarter(StartDevice startDevice, QObject* parent = nullptr);

    // Starts the devices from the next turn on, in order, after any that
    // are waiting still.
    void start(const QList<HChassis*>& devices);
    // Drops the devices still waiting; they were never started.
    void cancel();
    bool isStarting() const { return !m_waiting.isEmpty(); }
    bool isWaiting(const HChassis* pDevice) const;
    // How long a turn may go on starting devices; 0 starts one a turn.
    void setTurnBudgetMs(int ms) { m_turnBudgetMs = ms; }

signals:
    // These devices have just been started, in this order.
    void started(const QList<HChassis*>& devices);
    // The last device waiting has been started.
    void finished();

private:
    void startTurn();

    StartDevice m_startDevice;
    QList<QPointer<HChassis>> m_waiting;
    QTimer m_nextTurn;
    int m_turnBudgetMs = DefaultTurnBudgetMs;
};

#endif // MDEVICESTARTER_H
