/*
 * Both flags change only through rollback scopes, and sending is allowed only while neither scope
 * is open.
 */
#include "WSendGuard.h"

QScopedValueRollback<bool> WSendGuard::receivingFromDevice()
{
    return QScopedValueRollback<bool>(m_sendEnabled, false);
}

QScopedValueRollback<bool> WSendGuard::receivingLinkedValue()
{
    return QScopedValueRollback<bool>(m_applyingLinkedValue, true);
}

bool WSendGuard::allowsSending() const
{
    return m_sendEnabled && !m_applyingLinkedValue;
}
