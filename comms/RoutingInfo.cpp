/*
 * Notes whether a target was given, so a destroyed target can be told from none.
 */
#include "RoutingInfo.h"

RoutingInfo::RoutingInfo(int type, QObject* pTarget, const QString& text)
    : m_type(type)
    , m_pTarget(pTarget)
    , m_hadTarget(pTarget != nullptr)
    , m_text(text)
{
}

RoutingInfo::~RoutingInfo() = default;
