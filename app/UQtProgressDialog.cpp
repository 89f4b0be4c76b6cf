/*
 * Takes the keys each time the box appears, after the base class shows it.
 */
#include "UQtProgressDialog.h"

void UQtProgressDialog::showEvent(QShowEvent* event)
{
    QProgressDialog::showEvent(event);
    activateWindow();
}
