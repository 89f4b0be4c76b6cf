/*
 * Parses a digital link's Property elements into its name, its channel labels and its level
 * ranges, and answers every channel query from that label list. Any property whose name starts
 * with "label", other than "label" itself, adds one channel in file order. getChannelCount,
 * indexOfLabel and getChannelLabel all read that one list, so a channel's number is its position
 * in it.
 */
#include "HMirabus.h"

#include "HChassis.h"
#include "coreString.h"

HMirabus::HMirabus()
    : HAudioIO(QString(), Link, IDS_DIGITAL_IO)
{
}

void HMirabus::parseProperty(const QXmlAttributes& attributes)
{
    const QString name = xmlAttribute(QStringLiteral("name"), attributes);
    const QString value = xmlAttribute(QStringLiteral("value"), attributes);
    if (name == QLatin1String("label")) {
        setLabel(value);
    } else if (name.startsWith(QLatin1String("label"))) {
        // Order of appearance sets the channel number: "label1" then "label2" become channels 0
        // and 1.
        m_labels.append(value);
    } else if (name.startsWith(QLatin1String("level"))) {
        storeProperty(name, attributes);
        setLevelsSet(true);
    } else {
        HNode::parseProperty(attributes);
    }
}

QString HMirabus::getChannelLabel(int channel) const
{
    if (channel < 0 || channel >= m_labels.size())
        return QString();
    return label() + QLatin1Char('-') + m_labels.at(channel);
}

void HMirabus::setParentNode(HNode* parent)
{
    HNode::setParentNode(parent);
    auto* chassis = qobject_cast<HChassis*>(parent);
    // This replaces whatever label the node holds at this point; a "label" property parsed later
    // would replace it again.
    if (chassis && chassis->isCardChassis())
        setLabel(QStringLiteral("Tessbus"));
}

int HMirabus::getChannelCount() const
{
    return m_labels.size();
}

int HMirabus::indexOfLabel(const QString& label) const
{
    return m_labels.indexOf(label);
}
