/*
 * Stands in for the receive box with a nested event loop that the server's close or a test's
 * cancel ends.
 */
#include "ScriptedReceiveModel.h"

#include "IInterface.h"
#include "PProtocol.h"

#include <QEventLoop>
#include <QTimer>

namespace sra::test {

void ScriptedReceiveModel::showReceiveDialog(PProtocol* pProtocol, IInterface* pServer)
{
    ++receiveDialogCount;
    // The count rises even when a pointer is null, and then the call returns at once without
    // waiting.
    if (!pProtocol || !pServer)
        return;
    const QMetaObject::Connection cancelToProtocol
        = connect(this, SIGNAL(receiveCanceled()), pProtocol, SLOT(connectionClose()));
    QEventLoop loop;
    connect(pServer, &IInterface::connectionClose, &loop, &QEventLoop::quit);
    connect(this, &ScriptedReceiveModel::receiveCanceled, &loop, &QEventLoop::quit);
    // whileWaiting runs from inside the loop, once exec has started.
    if (whileWaiting)
        QTimer::singleShot(0, &loop, whileWaiting);
    // Blocks until the server closes the connection or cancelReceive is called.
    loop.exec();
    disconnect(cancelToProtocol);
}

} // namespace sra::test
