#ifndef GWXRESTMODEL_H
#define GWXRESTMODEL_H

#include <QList>
#include <QMetaType>

// The live-preset mutes and gains of one GWX amplifier, indexed by the
// channel or input number that the amplifier's parameter paths carry.
struct GwxRestModel
{
    QList<double> outputGains;    // linear gain
    QList<int> outputGainLevels;  // the same gain as a 0..100 level
    QList<bool> outputMutes;
    QList<int> inputMutes;        // 0 or 1
};

Q_DECLARE_METATYPE(GwxRestModel)

#endif // GWXRESTMODEL_H
