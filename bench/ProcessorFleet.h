#ifndef PROCESSORFLEET_H
#define PROCESSORFLEET_H

#include <QByteArray>
#include <QList>
#include <QString>

// A package of processors on loopback, one per port, each with a page of
// faders bound to its own gain blocks, all on one scene: the device labels
// are "DSP 1", "DSP 2", ..., the gains "DSP n Level m".
class ProcessorFleet
{
public:
    explicit ProcessorFleet(int fadersPerDevice)
        : m_faders(fadersPerDevice)
    {
    }

    static QByteArray faderLabel(int device, int fader);
    // Both parameters of a gain block, as a processor is asked for them: its
    // level and its mute.
    static QList<QByteArray> gainAddresses(const QByteArray& label);
    QByteArray design(const QList<quint16>& ports) const;
    QByteArray panel(int devices) const;
    // Packs a panel and a design into a package in the test's work folder.
    static QString writePackage(const QString& name, const QByteArray& panel, const QByteArray& design);

private:
    int m_faders;
};

#endif // PROCESSORFLEET_H
