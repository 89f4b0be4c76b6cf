/*
 * Keeps one lazily created process-wide delegate that owns the widget factory and hands out
 * control ids. The counter starts from the low 32 bits of the current time in milliseconds and
 * wraps as an unsigned value.
 */
#include "WDelegate.h"

#include "WWidgetFactory.h"

#include <QDateTime>

WDelegate* WDelegate::s_pInstance = nullptr;

WDelegate::WDelegate()
    : m_controlIdCounter(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch() & 0xFFFFFFFFu))
{
}

WDelegate::~WDelegate()
{
    delete m_pWidgetFactory;
    // Only the registered instance clears the pointer, so that exists() turns false.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

WDelegate* WDelegate::instance()
{
    if (!s_pInstance)
        s_pInstance = new WDelegate;
    return s_pInstance;
}

bool WDelegate::exists()
{
    return s_pInstance != nullptr;
}

void WDelegate::setWidgetFactory(WWidgetFactory* pFactory)
{
    if (pFactory == m_pWidgetFactory)
        return;
    delete m_pWidgetFactory;
    m_pWidgetFactory = pFactory;
}

quint32 WDelegate::nextControlId()
{
    return ++m_controlIdCounter;
}
