/*
 * Initialises and shows the window, waits until its view is exposed, then triggers the Open entry
 * it finds by its menu text.
 */
#include "FileMenuOpen.h"

#include "ActionByText.h"
#include "MainWindow.h"
#include "VQmlFrame.h"

#include <QAction>
#include <QTest>

namespace sra::test {

bool openThroughTheFileMenu(MainWindow& window)
{
    window.init();
    window.show();
    QAction* pOpen = actionByText(window, QStringLiteral("&Open Remote app File..."));
    if (!QTest::qWaitForWindowExposed(window.view()) || !pOpen)
        return false;
    pOpen->trigger();
    return true;
}

} // namespace sra::test
