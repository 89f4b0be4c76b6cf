#ifndef XMLNESTINGLIMIT_H
#define XMLNESTINGLIMIT_H

#include <QXmlContentHandler>

// Stands between the SAX reader and a handler and stops the parse at an
// element nested deeper than the limit. The reader descends one call per
// level, so a small file of deeply nested elements would otherwise exhaust
// the stack; handlers that keep no element stack of their own are covered
// too. Everything else is handed on unchanged.
class XmlNestingLimit : public QXmlContentHandler
{
public:
    XmlNestingLimit(QXmlContentHandler& handler, int maxDepth);

    int maxDepth() const { return m_maxDepth; }
    bool exceeded() const { return m_exceeded; }

    void setDocumentLocator(QXmlLocator* locator) override;
    bool startDocument() override;
    bool endDocument() override;
    bool startPrefixMapping(const QString& prefix, const QString& uri) override;
    bool endPrefixMapping(const QString& prefix) override;
    bool startElement(const QString& namespaceURI, const QString& localName, const QString& qName,
                      const QXmlAttributes& attributes) override;
    bool endElement(const QString& namespaceURI, const QString& localName, const QString& qName) override;
    bool characters(const QString& text) override;
    bool ignorableWhitespace(const QString& text) override;
    bool processingInstruction(const QString& target, const QString& data) override;
    bool skippedEntity(const QString& name) override;
    // The reason the limit stopped the parse, else the handler's own.
    QString errorString() const override;

private:
    QXmlContentHandler& m_handler;
    const int m_maxDepth;
    int m_depth = 0;
    bool m_exceeded = false;
};

#endif // XMLNESTINGLIMIT_H
