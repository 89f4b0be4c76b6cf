/*
 * Holds the base SAX handler, with a fixed stack of stackSize element names and an open section,
 * and the static parse() entry. parse() first scans seekable UTF-8 input for invalid bytes and
 * warns. It then puts an XmlNestingLimit in front of the handler as content handler, while errors
 * go to the handler itself. A derived callback that skips the base startElement or endElement
 * leaves the depth out of step.
 */
#include "XmlHandler.h"

#include "SraLog.h"
#include "UUtf8Check.h"
#include "XmlNestingLimit.h"

#include <QDebug>
#include <QDir>
#include <QFileDevice>
#include <QIODevice>
#include <QRegularExpression>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

namespace {

// The reader decodes as UTF-8 unless a byte-order mark or the declaration
// names another encoding.
bool isUtf8Document(const QByteArray& start)
{
    // Either UTF-16 byte-order mark, a leading zero byte or a zero second byte marks a UTF-16 or
    // UTF-32 document, not UTF-8.
    if (start.startsWith("\xFE\xFF") || start.startsWith("\xFF\xFE") || start.startsWith(QByteArray("\0", 1))
        || (start.size() > 1 && start.at(1) == '\0'))
        return false;
    // This matches an encoding attribute in a leading declaration, after an optional BOM and
    // whitespace. encoding="ISO-8859-1" gives false. The pattern is static, so it is compiled
    // once.
    static const QRegularExpression declaration(
        QStringLiteral("^(\\x{FEFF})?\\s*<\\?xml[^>]*\\sencoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch match = declaration.match(QString::fromUtf8(start));
    // With no declaration or no encoding attribute, the document is UTF-8 by default.
    if (!match.hasMatch())
        return true;
    const QString encoding = match.captured(2).toLower();
    return encoding == QLatin1String("utf-8") || encoding == QLatin1String("utf8");
}

QString documentName(const QIODevice& device)
{
    // Files are named by their path with native separators, and other devices by a generic phrase.
    if (const auto* file = qobject_cast<const QFileDevice*>(&device))
        return QDir::toNativeSeparators(file->fileName());
    return QStringLiteral("The XML document");
}

// Reads the device once ahead of the parser and warns about bytes the
// decoder will replace; the device is left where it was.
void warnOfInvalidUtf8(QIODevice& device)
{
    // A sequential device cannot be rewound after the pre-read, so it is skipped. peek() reads the
    // first 256 bytes without moving the position.
    if (device.isSequential() || !isUtf8Document(device.peek(256)))
        return;
    const qint64 start = device.pos();
    UUtf8Check check;
    // The input is read in 64 KiB pieces. The check keeps sequence state across them, so a
    // character split between two reads is not a fault.
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (qint64 got = 0; (got = device.read(chunk.data(), chunk.size())) > 0;)
        check.add(chunk.constData(), got);
    check.finish();
    // Going back to the starting position lets the parser read the same bytes.
    device.seek(start);
    if (check.isValid())
        return;
    QString text = QStringLiteral("%1: invalid UTF-8 on line %2, read as replacement characters")
                       .arg(documentName(device))
                       .arg(check.firstFaultyLine());
    if (check.faultyLineCount() > 1)
        text += QStringLiteral(" (%1 lines in all)").arg(check.faultyLineCount());
    qCWarning(lcCore).noquote() << text;
}

} // namespace

XmlHandler::XmlHandler() = default;

XmlHandler::~XmlHandler() = default;

QString XmlHandler::getAttribute(const QXmlAttributes& attributes, const QString& key)
{
    for (int i = 0; i < attributes.count(); ++i)
        if (attributes.localName(i) == key)
            return attributes.value(i);
    return QString();
}

void XmlHandler::pushElement(const QString& name)
{
    // Levels past the stack are counted but not named, so pops stay balanced. The 13th nested
    // element, pushed at depth 12, is left unnamed.
    if (m_depth >= 0 && m_depth < stackSize)
        m_names[m_depth] = name;
    ++m_depth;
}

void XmlHandler::popElement()
{
    // The depth never goes below zero, even when end tags outnumber start tags.
    if (m_depth > 0)
        --m_depth;
}

QString XmlHandler::nameAt(int index) const
{
    // The index must also be below the depth, so names left from closed levels are not returned.
    if (index < 0 || index >= stackSize || index >= m_depth)
        return QString();
    return m_names[index];
}

void XmlHandler::openSection(const QString& name)
{
    m_sectionOpen = true;
    m_sectionName = name;
}

void XmlHandler::closeSection()
{
    m_sectionOpen = false;
}

bool XmlHandler::startDocument()
{
    // Resetting here lets one handler parse several documents in turn.
    m_depth = 0;
    closeSection();
    return true;
}

bool XmlHandler::endDocument()
{
    return true;
}

bool XmlHandler::startElement(const QString&, const QString& localName, const QString&, const QXmlAttributes&)
{
    pushElement(localName);
    return true;
}

bool XmlHandler::endElement(const QString&, const QString&, const QString&)
{
    popElement();
    // Any element's end closes the open section, whichever element opened it.
    closeSection();
    return true;
}

bool XmlHandler::characters(const QString&)
{
    return true;
}

bool XmlHandler::processingInstruction(const QString&, const QString&)
{
    return true;
}

bool XmlHandler::fatalError(const QXmlParseException& exception)
{
    // Returning false makes the reader stop.
    logFatalError(exception);
    return false;
}

void XmlHandler::logFatalError(const QXmlParseException& exception)
{
    qCWarning(lcCore).noquote() << "Fatal error on line" << exception.lineNumber() << ", column"
                         << exception.columnNumber() << ":" << exception.message();
}

bool XmlHandler::parse(QIODevice& device, QXmlDefaultHandler& handler)
{
    warnOfInvalidUtf8(device);
    // The limit is the content handler only. Errors go straight to the handler, so its fatalError
    // still sees malformed XML.
    XmlNestingLimit limit(handler, maxDepth);
    QXmlInputSource source(&device);
    QXmlSimpleReader reader;
    reader.setContentHandler(&limit);
    reader.setErrorHandler(&handler);
    return reader.parse(&source);
}
