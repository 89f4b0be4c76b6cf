/*
 * Fills the inherited text choice from the comma-split "set" attribute and treats value-less
 * replies as ordinary reply text.
 */
#include "TChrL.h"

#include "CAttributes.h"

TChrL::TChrL(QObject* pParent)
    : TTextChoice(EmptyText::PicksFirstEntry, pParent)
{
}

void TChrL::configure()
{
    // Without attributes the list is emptied. "a,,b" gives three entries, with entry 1 empty.
    setEntries(attributes() ? attributes()->set().split(',', Qt::KeepEmptyParts) : QStringList());
}

void TChrL::setReplyValue(const QString& text)
{
    setReplyText(text);
}

QString TChrL::typeName() const
{
    return QStringLiteral("ChrL");
}
