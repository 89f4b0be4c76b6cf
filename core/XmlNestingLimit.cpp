/*
 * Forwards every callback to the wrapped handler, except that startElement counts the depth and
 * refuses an element past the limit before the handler sees it. m_exceeded records that, so
 * errorString can give the limit's own reason. startDocument resets both, so one limit can serve
 * several parses.
 */
#include "XmlNestingLimit.h"

XmlNestingLimit::XmlNestingLimit(QXmlContentHandler& handler, int maxDepth)
    : m_handler(handler)
    , m_maxDepth(maxDepth)
{
}

void XmlNestingLimit::setDocumentLocator(QXmlLocator* locator)
{
    m_handler.setDocumentLocator(locator);
}

bool XmlNestingLimit::startDocument()
{
    m_depth = 0;
    m_exceeded = false;
    return m_handler.startDocument();
}

bool XmlNestingLimit::endDocument()
{
    return m_handler.endDocument();
}

bool XmlNestingLimit::startPrefixMapping(const QString& prefix, const QString& uri)
{
    return m_handler.startPrefixMapping(prefix, uri);
}

bool XmlNestingLimit::endPrefixMapping(const QString& prefix)
{
    return m_handler.endPrefixMapping(prefix);
}

bool XmlNestingLimit::startElement(const QString& namespaceURI, const QString& localName, const QString& qName,
                                   const QXmlAttributes& attributes)
{
    // With a limit of 256, the 256th nested element is passed on and the 257th stops the parse.
    // The handler never sees that element.
    if (++m_depth > m_maxDepth) {
        m_exceeded = true;
        return false;
    }
    return m_handler.startElement(namespaceURI, localName, qName, attributes);
}

bool XmlNestingLimit::endElement(const QString& namespaceURI, const QString& localName, const QString& qName)
{
    // The count goes down even when the handler refuses the end, so the depth follows the reader's
    // nesting.
    --m_depth;
    return m_handler.endElement(namespaceURI, localName, qName);
}

bool XmlNestingLimit::characters(const QString& text)
{
    return m_handler.characters(text);
}

bool XmlNestingLimit::ignorableWhitespace(const QString& text)
{
    return m_handler.ignorableWhitespace(text);
}

bool XmlNestingLimit::processingInstruction(const QString& target, const QString& data)
{
    return m_handler.processingInstruction(target, data);
}

bool XmlNestingLimit::skippedEntity(const QString& name)
{
    return m_handler.skippedEntity(name);
}

QString XmlNestingLimit::errorString() const
{
    // Once the limit has fired, its reason takes precedence over the handler's.
    if (m_exceeded)
        return QStringLiteral("elements nested deeper than %1 levels").arg(m_maxDepth);
    return m_handler.errorString();
}
