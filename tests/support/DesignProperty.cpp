/*
 * Builds the name and value attributes of a Property element, without a namespace, and passes them
 * to the node's own property parser.
 */
#include "DesignProperty.h"

#include "HNode.h"

#include <QXmlAttributes>

namespace sra::test {

void setDesignProperty(HNode& node, const QString& name, const QString& value)
{
    QXmlAttributes attributes;
    attributes.append(QStringLiteral("name"), QString(), QStringLiteral("name"), name);
    attributes.append(QStringLiteral("value"), QString(), QStringLiteral("value"), value);
    node.parseProperty(attributes);
}

} // namespace sra::test
