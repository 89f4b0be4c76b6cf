#include "XmlHandler.h"

#include "SraLog.h"

#include <QDebug>
#include <QIODevice>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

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
    if (m_depth >= 0 && m_depth < stackSize)
        m_names[m_depth] = name;
    ++m_depth;
}

void XmlHandler::popElement()
{
    if (m_depth > 0)
        --m_depth;
}

QString XmlHandler::nameAt(int index) const
{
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
    QXmlInputSource source(&device);
    QXmlSimpleReader reader;
    reader.setContentHandler(&handler);
    reader.setErrorHandler(&handler);
    return reader.parse(&source);
}
