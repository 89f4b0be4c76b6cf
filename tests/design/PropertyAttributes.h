#ifndef PROPERTYATTRIBUTES_H
#define PROPERTYATTRIBUTES_H

#include "HNode.h"

#include <QList>
#include <QString>
#include <QXmlAttributes>

#include <utility>

// The attributes of one design-file element, as the reader hands them on.
inline QXmlAttributes xmlAttributes(const QList<std::pair<QString, QString>>& pairs)
{
    QXmlAttributes result;
    for (const auto& [name, value] : pairs)
        result.append(name, QString(), name, value);
    return result;
}

// One Property element: name, value and, for ranges, max and min.
inline void parseProperty(HNode& node, const QString& name, const QString& value, const QString& max = QString(),
                          const QString& min = QString())
{
    QList<std::pair<QString, QString>> pairs = { { "name", name }, { "value", value } };
    if (!max.isNull())
        pairs.append({ "max", max });
    if (!min.isNull())
        pairs.append({ "min", min });
    node.parseProperty(xmlAttributes(pairs));
}

#endif // PROPERTYATTRIBUTES_H
