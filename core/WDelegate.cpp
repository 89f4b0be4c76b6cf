/*
 * Lazily created singleton of shared panel state. Its control-id counter starts from the low 32
 * bits of the current time in milliseconds.
 */
#include "WDelegate.h"

#include <QDateTime>

WDelegate* WDelegate::s_pInstance = nullptr;

WDelegate::WDelegate()
    : m_controlIdCounter(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch() & 0xFFFFFFFFu))
{
}

WDelegate::~WDelegate()
{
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

quint32 WDelegate::nextControlId()
{
    // The counter is incremented before it is returned. It is unsigned, so 0xFFFFFFFF + 1 wraps to
    // 0.
    return ++m_controlIdCounter;
}
