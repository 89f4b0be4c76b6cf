/*
 * Reads skin files with a three-state machine instead of an element stack. Only texts under a
 * "string" type, inside a key element, reach the target.
 */
#include "XSkinHandler.h"

#include <QVariant>

XSkinHandler::XSkinHandler(QObject* pTarget)
    : m_pTarget(pTarget)
{
}

XSkinHandler::~XSkinHandler() = default;

bool XSkinHandler::startElement(const QString&, const QString& localName, const QString&, const QXmlAttributes&)
{
    switch (m_state) {
    case OutsideSkin:
        if (localName == QLatin1String("Skin"))
            m_state = InSkin;
        break;
    case InSkin:
        m_type = localName;
        m_state = InType;
        break;
    case InType:
        m_key = localName;
        m_value.clear();
        break;
    }
    return true;
}

bool XSkinHandler::endElement(const QString&, const QString& localName, const QString&)
{
    switch (m_state) {
    case OutsideSkin:
        break;
    case InSkin:
        m_type.clear();
        break;
    case InType:
        m_key.clear();
        // A key's end leaves the state at InType. Only the end tag that matches the type name goes
        // back to InSkin, so the next child of Skin starts a new type.
        if (localName == m_type)
            m_state = InSkin;
        break;
    }
    return true;
}

bool XSkinHandler::characters(const QString& text)
{
    if (m_state != InType || m_key.isEmpty() || m_type != QLatin1String("string") || !m_pTarget)
        return true;
    m_value += text;
    // The property is written after each piece, so the last write holds the whole text.
    m_pTarget->setProperty(m_key.toLatin1().constData(), QVariant(m_value));
    return true;
}
