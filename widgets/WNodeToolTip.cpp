/*
 * Builds a tool tip from a node's label, its parent's label and, for ToneEQ or Tone_EQ nodes, a
 * band chosen by the control's name.
 */
#include "WNodeToolTip.h"

#include "HNode.h"

QString WNodeToolTip::text(const HNode* pNode, const QString& controlName)
{
    if (!pNode)
        return QString();
    QString tip = pNode->label();
    if (tip.startsWith(QLatin1String("ToneEQ")) || tip.startsWith(QLatin1String("Tone_EQ")))
        tip += toneBandSuffix(controlName);
    // Only the direct parent is added: node "ToneEQ1" under "Zone A" with control "Level 2" gives
    // "Zone A : ToneEQ1:Mid".
    if (HNode* pParent = pNode->parentNode())
        return pParent->label() + QStringLiteral(" : ") + tip;
    return tip;
}

QString WNodeToolTip::toneBandSuffix(const QString& controlName)
{
    static const struct
    {
        const char* level;
        const char* bypass;
        const char* band;
    } bands[] = {
        { "Level 1", "Bypass 1", "Low" },
        { "Level 2", "Bypass 2", "Mid" },
        { "Level 3", "Bypass 3", "High" },
    };
    for (const auto& band : bands) {
        if (controlName.startsWith(QLatin1String(band.level)) || controlName.startsWith(QLatin1String(band.bypass)))
            return QStringLiteral(":") + QLatin1String(band.band);
    }
    return QString();
}
