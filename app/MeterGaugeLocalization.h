/*
 * Serves four fixed layout numbers as read-only properties marked CONSTANT, so QML reads each once
 * and needs no change signal.
 */
#ifndef METERGAUGELOCALIZATION_H
#define METERGAUGELOCALIZATION_H

#include <QObject>

// Layout numbers that the meter QML files read as "MeterGaugeLocalValue".
class MeterGaugeLocalization : public QObject
{
    Q_OBJECT
    Q_PROPERTY(float barWidth READ barWidth CONSTANT)
    Q_PROPERTY(float barHeightDif READ barHeightDif CONSTANT)
    Q_PROPERTY(float alignerWidth READ alignerWidth CONSTANT)
    Q_PROPERTY(float digitOffset READ digitOffset CONSTANT)

public:
    explicit MeterGaugeLocalization(QObject* parent = nullptr);

    // Each getter returns a literal, so changing a number means editing it here.
    float barWidth() const { return 15.0f; }
    float barHeightDif() const { return 10.0f; }
    float alignerWidth() const { return 66.0f; }
    float digitOffset() const { return -8.0f; }
};

#endif // METERGAUGELOCALIZATION_H
