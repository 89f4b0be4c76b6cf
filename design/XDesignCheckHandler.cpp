/*
 * Refuses a Project whose version the design reader would refuse, stopping the parse with
 * refusalText set; every other element goes on to XmlHandler's check.
 */
#include "XDesignCheckHandler.h"

#include "HComposite.h"
#include "XMVTHandler.h"

#include <QXmlAttributes>

bool XDesignCheckHandler::startElement(const QString& namespaceURI, const QString& localName, const QString& qName,
                                       const QXmlAttributes& attributes)
{
    if (localName == QLatin1String("Project")) {
        m_refusalText = XMVTHandler::versionRefusal(getAttribute(attributes, QStringLiteral("version")));
        if (!m_refusalText.isEmpty())
            return false;
    }
    return XmlHandler::startElement(namespaceURI, localName, qName, attributes);
}
