/*
 * Builds an eight-entry text choice from the leading "set" fields, padded with empty strings to
 * exactly eight entries.
 */
#include "TStrL.h"

TStrL::TStrL(QObject* pParent)
    : TTextChoice(EmptyText::MatchesEmptyEntry, pParent)
{
    // Before configure all eight entries are empty, so an empty text maps to index 0.
    setLeadingFields({});
}

void TStrL::configure()
{
    setLeadingFields(leadingSetFields(entryCount));
}

void TStrL::setLeadingFields(QStringList fields)
{
    while (fields.size() < entryCount)
        fields << QString();
    setEntries(fields);
}

QString TStrL::typeName() const
{
    return QStringLiteral("StrL");
}
