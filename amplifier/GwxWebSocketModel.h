#ifndef GWXWEBSOCKETMODEL_H
#define GWXWEBSOCKETMODEL_H

#include <QList>
#include <QMetaType>

// The meter picture of one GWX amplifier, as its WebSocket last pushed it:
// one entry per input (analog and digital) and per output, in the order of
// the device's arrays. Levels run 0..1 for the meter widgets.
struct GwxWebSocketModel
{
    QList<double> analogInputPeaks;
    QList<double> digitalInputPeaks;
    QList<double> outputRms;
    QList<double> analogInputLevels;
    QList<double> digitalInputLevels;
    QList<double> outputLevels;

    void clear()
    {
        *this = GwxWebSocketModel();
    }
};

Q_DECLARE_METATYPE(GwxWebSocketModel)

#endif // GWXWEBSOCKETMODEL_H
