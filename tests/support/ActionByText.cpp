/*
 * Finds the first QAction among the window's descendants whose text matches exactly, otherwise
 * null.
 */
#include "ActionByText.h"

#include <QAction>

namespace sra::test {

QAction* actionByText(const QObject& window, const QString& text)
{
    for (QAction* pAction : window.findChildren<QAction*>())
        if (pAction->text() == text)
            return pAction;
    return nullptr;
}

} // namespace sra::test
