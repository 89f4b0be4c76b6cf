#ifndef SMPROBEWAIT_H
#define SMPROBEWAIT_H

#include <QSet>
#include <QString>

// The wait for the device's answer to the subscription probe. The answer
// counts whenever it comes, until the device answers a request asked after
// the probe: a device answers in order, so one that has gone past the probe
// leaves it unanswered. Only a line of a parameter asked for after the probe
// shows that. A pushed value answers nothing; and a set the device had not
// answered when the probe went out (one held through an outage goes out
// ahead of it) may come back as a line of its parameter: neither ends the
// wait. Parameters are named by the key their lines carry.
class SMProbeWait
{
public:
    // The probe went out.
    void start();
    bool isAwaited() const { return m_awaited; }
    // The probe's answer came, or the device passed the probe over: true
    // when it was awaited, which it no longer is.
    bool end();

    // A set of the parameter was handed to the link.
    void noteSet(const QString& key) { m_unansweredSets.insert(key); }
    // A request whose answer is a line of the parameter was handed to the
    // link.
    void noteAsked(const QString& key);
    // A line of the parameter came; true when it answers a request asked
    // after the probe, which the device has then passed over.
    bool noteLine(const QString& key);

private:
    bool m_awaited = false;
    // Parameters set since the last line of theirs: as many as the user set.
    QSet<QString> m_unansweredSets;
    QSet<QString> m_setsAheadOfProbe;
    QSet<QString> m_askedSinceProbe;
};

#endif // SMPROBEWAIT_H
