#ifndef SCRIPTEDRECEIVEMODEL_H
#define SCRIPTEDRECEIVEMODEL_H

#include "MModelServices.h"

#include <QString>

#include <functional>

namespace sra::test {

// A model for receive mode without the shell: its receive box is a local
// event loop that ends when the sender on the server has gone or when the
// test cancels, as the user would with the box's Cancel button.
class ScriptedReceiveModel : public MModelServices
{
    Q_OBJECT

public:
    // Runs once the box is up, from the box's event loop.
    std::function<void()> whileWaiting;
    int receiveDialogCount = 0;

    // The user's Cancel: the protocol abandons the transfer, the box closes.
    void cancelReceive() { emit receiveCanceled(); }

    void showReceiveDialog(PProtocol* pProtocol, IInterface* pServer) override;

    const QString& designPath() const override { return m_designPath; }
    MProject* project() const override { return nullptr; }
    int loadSkin(const QString&) override { return 0; }
    QString canvasSkinName() const override { return {}; }
    QString canvasAccentName() const override { return {}; }
    QVariant viewProperty(const char*) const override { return {}; }
    CCanvas* canvas() const override { return nullptr; }
    void setFileVersion(const QString&) override {}

signals:
    void receiveCanceled();

private:
    QString m_designPath;
};

} // namespace sra::test

#endif // SCRIPTEDRECEIVEMODEL_H
