/*
 * Constructs the meter layout object, passing only its parent to QObject.
 */
#include "MeterGaugeLocalization.h"

MeterGaugeLocalization::MeterGaugeLocalization(QObject* parent)
    : QObject(parent)
{
}
