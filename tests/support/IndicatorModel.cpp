/*
 * Makes itself its canvas's model and answers only the "connectInd" view property; any other name
 * gives an invalid QVariant.
 */
#include "IndicatorModel.h"

namespace sra::test {

IndicatorModel::IndicatorModel()
{
    m_canvas.setModel(this);
}

QVariant IndicatorModel::viewProperty(const char* name) const
{
    if (QByteArray(name) == "connectInd")
        return connectionIndicator;
    return QVariant();
}

} // namespace sra::test
