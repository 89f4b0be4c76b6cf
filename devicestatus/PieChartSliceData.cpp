/*
 * Builds one pie-chart slice from its label, starting value and colour.
 */
#include "PieChartSliceData.h"

PieChartSliceData::PieChartSliceData(const QString& label, double value, const QString& color)
    : m_label(label)
    , m_value(value)
    , m_color(color)
{
}
