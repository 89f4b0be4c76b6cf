#ifndef XMLHANDLER_H
#define XMLHANDLER_H

#include <QString>
#include <QXmlDefaultHandler>

class QIODevice;

// Base of the panel-file and design-file readers: keeps the names of the
// open elements (the 12 innermost levels) and the open section, finds
// attributes by local name and reports parse errors in one form.
class XmlHandler : public QXmlDefaultHandler
{
public:
    static constexpr int stackSize = 12;
    // parse() refuses a document nested deeper than this, far beyond any
    // real file and far within the stack the reader's recursion needs.
    static constexpr int maxDepth = 256;

    XmlHandler();
    ~XmlHandler() override;

    // Value of the first attribute whose local name is the key; empty when
    // there is none.
    static QString getAttribute(const QXmlAttributes& attributes, const QString& key);

    void pushElement(const QString& name);
    void popElement();
    // Name of the element at the level; empty for a level that is not
    // stored (below 0, or deeper than the stack).
    QString nameAt(int index) const;
    // While an element's start or text is handled: the element and its
    // parent.
    QString currentName() const { return nameAt(m_depth - 1); }
    QString parentName() const { return nameAt(m_depth - 2); }
    int depth() const { return m_depth; }

    bool isSectionOpen() const { return m_sectionOpen; }
    const QString& sectionName() const { return m_sectionName; }
    void openSection(const QString& name);
    void closeSection();

    bool startDocument() override;
    bool endDocument() override;
    bool startElement(const QString& namespaceURI, const QString& localName,
                      const QString& qName, const QXmlAttributes& attributes) override;
    bool endElement(const QString& namespaceURI, const QString& localName,
                    const QString& qName) override;
    bool characters(const QString& text) override;
    bool processingInstruction(const QString& target, const QString& data) override;
    bool fatalError(const QXmlParseException& exception) override;

    // The one warning line every reader writes for malformed XML.
    static void logFatalError(const QXmlParseException& exception);
    // Reads the whole device with the handler as content and error handler;
    // false when the XML is malformed, nested deeper than maxDepth, or the
    // handler stopped the parse. Bytes that are not valid UTF-8 (in a
    // document in UTF-8) are read as replacement characters, with a warning
    // that names the file and the line.
    static bool parse(QIODevice& device, QXmlDefaultHandler& handler);

protected:
    bool m_sectionOpen = false;
    int m_depth = 0;
    QString m_sectionName;
    QString m_names[stackSize];
};

#endif // XMLHANDLER_H
