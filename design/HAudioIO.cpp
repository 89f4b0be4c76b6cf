/*
 * A design node for audio inputs and outputs. It keeps the card's module type, a caption and a
 * direction. Every card type starting with "VOIP" is stored as "VOIP". The caption defaults to
 * IDS_ANALOG_IO, serves as the category, and decides which types collectByType matches.
 */
#include "HAudioIO.h"

#include "coreString.h"

namespace {

// Every VoIP card variant is addressed as one module type.
QString moduleTypeOf(const QString& cardType)
{
    return cardType.startsWith(QLatin1String("VOIP")) ? QStringLiteral("VOIP") : cardType;
}

} // namespace

HAudioIO::HAudioIO(const QString& cardType, int direction)
    : HAudioIO(cardType, direction, IDS_ANALOG_IO)
{
}

HAudioIO::HAudioIO(const QString& cardType, int direction, const QString& caption)
    : m_moduleType(moduleTypeOf(cardType))
    , m_caption(caption)
    , m_direction(direction)
{
}

void HAudioIO::updateFrom(HNode*) {}

bool HAudioIO::collectByType(const QString& type, QList<HNode*>* list)
{
    // IDS_ANALOG_IO matches every node. IDS_DIGITAL_IO, and any type starting with "Dante", match
    // only nodes with the matching caption. Other types match none, and a null list returns false
    // even on a match.
    bool match = false;
    if (type == IDS_ANALOG_IO)
        match = true;
    else if (type == IDS_DIGITAL_IO)
        match = m_caption == IDS_DIGITAL_IO;
    else if (type.startsWith(QLatin1String("Dante")))
        match = m_caption == IDS_DANTE_IO;
    if (!match || !list)
        return false;
    list->append(this);
    return true;
}

QString HAudioIO::getCategory() const
{
    return m_caption;
}
