#ifndef WSENDGUARD_H
#define WSENDGUARD_H

#include <QScopedValueRollback>

// A widget's echo guard: while a value from the device (or the design) is
// written into the item, or a value handed over by the linked widget is
// applied, nothing the item reports back is sent, so a value never travels
// back to where it came from. Its state changes only through the scopes.
class WSendGuard
{
public:
    // Sending stays off until the returned scope ends.
    [[nodiscard]] QScopedValueRollback<bool> receivingFromDevice();
    // A linked value is being applied until the returned scope ends.
    [[nodiscard]] QScopedValueRollback<bool> receivingLinkedValue();
    // True unless a device value or a linked value is being applied.
    bool allowsSending() const;
    bool isSendEnabled() const { return m_sendEnabled; }
    bool isApplyingLinkedValue() const { return m_applyingLinkedValue; }

private:
    bool m_applyingLinkedValue = false;
    bool m_sendEnabled = true;
};

#endif // WSENDGUARD_H
