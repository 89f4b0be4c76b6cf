/*
 * Stores the channel labels and card pins read from a network-audio card's properties and answers
 * channel lookups from them. Channel indexes follow the order in which the properties appear in
 * the file.
 */
#include "HDante.h"

#include "coreString.h"

HDante::HDante()
    : HDante(QString(), Dante)
{
}

HDante::HDante(const QString& cardType, int direction)
    : HAudioIO(cardType, direction, IDS_DANTE_IO)
{
}

void HDante::parseProperty(const QXmlAttributes& attributes)
{
    const QString name = xmlAttribute(QStringLiteral("name"), attributes);
    const QString value = xmlAttribute(QStringLiteral("value"), attributes);
    // The exact name "label" sets the node's own label. It must be tested before the prefix, or it
    // would become a channel label.
    if (name == QLatin1String("label"))
        setLabel(value);
    else if (name.startsWith(QLatin1String("label")))
        m_labels.append(value);
    else if (name.startsWith(QLatin1String("cardPin")))
        m_cardPins.append(value.toInt(nullptr, 10));
    else
        HNode::parseProperty(attributes);
}

QString HDante::getChannelLabel(int channel) const
{
    // Outside the stored labels, an empty string is returned.
    return channel >= 0 && channel < m_labels.size() ? m_labels.at(channel) : QString();
}

int HDante::getCardPin(int channel) const
{
    return channel >= 0 && channel < m_cardPins.size() ? m_cardPins.at(channel) : -1;
}

int HDante::indexOfLabel(const QString& label) const
{
    // -1 when no channel has this label; when labels repeat, the first channel wins.
    return m_labels.indexOf(label);
}

int HDante::labelCount() const
{
    return m_labels.size();
}

int HDante::cardPinCount() const
{
    return m_cardPins.size();
}
