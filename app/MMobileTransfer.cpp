#include "MMobileTransfer.h"

#include "CComposite.h"
#include "DQmlMessageDialog.h"
#include "HRoot.h"
#include "ITcpClient.h"
#include "MModelServices.h"
#include "MOnlineController.h"
#include "MProjectSession.h"
#include "MSession.h"
#include "MShellView.h"
#include "PFileProtocol.h"
#include "PProtocol.h"
#include "PProtocolFactory.h"
#include "SraLog.h"
#include "UPlainPath.h"
#include "UPrompts.h"
#include "VModeManager.h"
#include "version.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

namespace {

const QString receivedPackageName = QStringLiteral("download.cpn");
const QString receivedPanelName = QStringLiteral("download.cpf");
const QString demoPackagePath = QStringLiteral(":/data/Sonmara/Demo.cpz");

std::unique_ptr<PProtocol> makeFileProtocol()
{
    return std::unique_ptr<PProtocol>(PProtocolFactory().create(QStringLiteral("File")));
}

QString designsFolderSetting()
{
    const QSettings settings(QStringLiteral("Tarvik"), QStringLiteral("Sonmara Remote admin " VER_FILEVERSION_STR));
    return settings.value(QStringLiteral("Path/Designs")).toString();
}

bool containsToolBar(const QObject* pCanvas, const char* row)
{
    return pCanvas->property(row).toString().contains(QLatin1String("ToolBar"));
}

} // namespace

MMobileTransfer::MMobileTransfer(const MSession& session, MProjectSession& projectSession, MOnlineController& online,
                                 const MShellView& view, MModelServices& services)
    : m_session(session)
    , m_projectSession(projectSession)
    , m_online(online)
    , m_view(view)
    , m_services(services)
{
}

MMobileTransfer::~MMobileTransfer() = default;

// --- Sending ---

bool MMobileTransfer::sendToMobileDevice()
{
    if (!m_session.panelRoot() || !m_session.designRoot())
        return false;
    UPrompts* pPrompts = UPrompts::instance();
    if (!hasSetupButton()) {
        pPrompts->warning(nullptr, tr("Error: "),
                          tr("The Canvas does not include a toolbar and a\nSetup Button was not found in any of the "
                             "panels.\nThe project must contain a Setup Button, or else\ndownloading a control panel "
                             "will not be possible."));
        return false;
    }
    if (m_session.panelPath().isEmpty() || m_session.isModified()) {
        pPrompts->warning(nullptr, tr("Warning"), tr("Please Save before Sending to Mobile Device"));
        return false;
    }
    // The send runs its own event loop: a second one from there would go
    // down a second connection beside the first.
    if (m_sending)
        return false;
    QHostAddress address = m_mobileAddress;
    if (!pPrompts->askMobileAddress(address))
        return false;
    m_mobileAddress = address;
    m_sending = true;
    m_sendAbandoned = false;
    const bool sent = sendPanelFile(address);
    m_sending = false;
    return sent;
}

void MMobileTransfer::abandonSend()
{
    if (!m_sending)
        return;
    m_sendAbandoned = true;
    if (m_pSendProtocol)
        m_pSendProtocol->abortSend();
}

// The package as it is on disk goes out, not the model's state of it. The
// client may connect during open() or later: the protocol waits for it.
bool MMobileTransfer::sendPanelFile(const QHostAddress& address)
{
    const std::unique_ptr<PProtocol> pProtocol = makeFileProtocol();
    auto* pFileProtocol = qobject_cast<PFileProtocol*>(pProtocol.get());
    if (!pFileProtocol)
        return false;
    const auto pClient = std::make_unique<ITcpClient>();
    pClient->setProtocol(pFileProtocol);
    pClient->setAddress(address);
    pClient->setPort(m_transferPort);
    // A refusal may come within open() itself.
    QString connectFailure;
    const QMetaObject::Connection failureDuringOpen = connect(
        pClient.get(), &ITcpClient::connectFailed, this,
        [&connectFailure](const QString& reason) { connectFailure = reason; });
    const bool opened = pClient->open();
    disconnect(failureDuringOpen);
    if (!opened || !connectFailure.isEmpty()) {
        reportSendFailure(address, PFileSender::Failure::NotConnected, connectFailure);
        return false;
    }
    pFileProtocol->setInterface(pClient.get());
    pFileProtocol->setSendStallLimitMs(m_transferStallLimitMs);
    m_pSendProtocol = pFileProtocol;
    const bool sent = pFileProtocol->sendFile(m_session.panelPath());
    m_pSendProtocol = nullptr;
    pClient->close();
    // A send the user left the program during is no failure to tell.
    if (!sent && !m_sendAbandoned)
        reportSendFailure(address, pFileProtocol->sendFailure(), pFileProtocol->sendFailureText());
    return sent;
}

// One box for every way a send can fail, naming the device and the reason.
void MMobileTransfer::reportSendFailure(const QHostAddress& address, PFileSender::Failure failure, const QString& reason)
{
    const bool connectFailed = failure == PFileSender::Failure::NotConnected;
    const QString title = connectFailed ? tr("Connection") : tr("Send to Mobile Device");
    QString text = connectFailed ? tr("Could not connect to: ") + address.toString()
                                 : tr("The package was not sent to %1.").arg(address.toString());
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    UPrompts::instance()->warning(nullptr, title, text);
}

bool MMobileTransfer::hasSetupButton() const
{
    const QObject* pCanvas = VModeManager::exists() ? VModeManager::instance()->canvasObject() : nullptr;
    CComposite* pPanelRoot = m_session.panelRoot();
    if (!pCanvas || !pPanelRoot)
        return false;
    return containsToolBar(pCanvas, "topRow") || containsToolBar(pCanvas, "bottomRow")
        || pPanelRoot->findControlByName(QStringLiteral("SettingsButton")) != nullptr;
}

// --- Receiving ---

bool MMobileTransfer::runReceiveMode()
{
    // The receive box runs its own event loop: a second receive from there
    // would pull the server from under the first.
    if (m_receiveMode) {
        qCDebug(lcApp) << "Receive mode is already running.";
        return false;
    }
    m_receiveMode = true;
    m_online.holdIndicatorSignal(true);
    const bool wasPolling = m_online.pollingTimer()->isActive();
    const bool opened = receiveDesign() && openReceivedPackage();
    m_receiveMode = false;
    m_online.holdIndicatorSignal(false);
    // A receive that brought nothing to open leaves the project as it was,
    // polled as before.
    if (!opened && wasPolling)
        m_online.resumePolling();
    emit changedStatusIndicator();
    if (!m_receiveFailure.isEmpty())
        UPrompts::instance()->warning(m_view.mainWindow(), tr("Receive Control Panel"),
                                      tr("No control panel was received: %1").arg(m_receiveFailure));
    return opened;
}

bool MMobileTransfer::receiveDesign()
{
    m_receiveFailure.clear();
    const std::unique_ptr<PProtocol> pProtocol = makeFileProtocol();
    if (!pProtocol) {
        qCWarning(lcApp) << "Failed to get protocol for 'File'";
        return false;
    }
    if (m_pReceiveServer) {
        qCDebug(lcApp) << "Closing a pre-existing TCP server.";
        m_pReceiveServer->close();
        m_pReceiveServer.reset();
    }
    m_pReceiveServer = std::make_unique<ITcpServer>();
    m_pReceiveServer->setProtocol(pProtocol.get());
    m_pReceiveServer->setPort(m_transferPort);
    m_online.stopPolling();

    bool received = false;
    if (!m_pReceiveServer->open()) {
        qCWarning(lcApp) << "Failed to open receive mode server.";
        m_receiveFailure = tr("port %1 cannot be listened on.").arg(m_transferPort);
    } else {
        pProtocol->setInterface(m_pReceiveServer.get());
        pProtocol->setModel(&m_services);
        received = pProtocol->receiveFile(receiveFolderPaths(true));
        if (auto* pFileProtocol = qobject_cast<PFileProtocol*>(pProtocol.get()))
            m_receiveFailure = pFileProtocol->receiveFailure();
        qCDebug(lcApp) << (received ? "Received new design." : "Did not receive new design.");
        qCDebug(lcApp) << "Closing the server after receive process.";
        m_pReceiveServer->close();
    }
    qCDebug(lcApp) << "Deleting the server, received or not.";
    m_pReceiveServer.reset();
    return received;
}

// The received file opens as File > Open opens one: a package that cannot
// be opened is told once and leaves the open project as it was.
bool MMobileTransfer::openReceivedPackage()
{
    if (!m_projectSession.replace(openReceivedOrDemo()))
        return false;
    m_online.setOnline(true);
    m_online.rebuildConnections();
    m_online.pollCurrentPanel();
    return true;
}

// An unset folder is the current one. The setting is a plain folder, never
// one of the resources, and its path is built as text: QDir would take a
// folder name starting with ":" for a resource. Only its last folder is made.
QString MMobileTransfer::receiveFolderPaths(bool createFolder) const
{
    const QString folder = UPlainPath::absolute(designsFolderSetting());
    if (createFolder && !QFileInfo::exists(folder) && QFileInfo(QFileInfo(folder).path()).isDir())
        QDir().mkdir(folder);
    return folder + QLatin1Char('/') + receivedPackageName;
}

QString MMobileTransfer::openReceivedOrDemo() const
{
    const QString package = receiveFolderPaths(false);
    if (QFileInfo::exists(package))
        return package;
    const QString panel = QFileInfo(package).path() + QLatin1Char('/') + receivedPanelName;
    if (QFileInfo::exists(panel))
        return panel;
    return demoPackagePath;
}

void MMobileTransfer::showReceiveDialog(PProtocol* pProtocol, IInterface* pServer)
{
    if (!pProtocol || !pServer || !VModeManager::exists())
        return;
    // The bridge's own signals and slot, by name: the box knows no more of
    // it than that.
    const QPointer<QObject> pBridge = m_view.bridge();
    QMetaObject::Connection cancelToProtocol;
    if (pBridge)
        cancelToProtocol = connect(pBridge, SIGNAL(receiveDialogCanceled()), pProtocol, SLOT(connectionClose()));

    DQmlMessageDialog dialog;
    dialog.setContext(m_view.context());
    const QPointer<QMessageBox> pBox = dialog.showReceiveBox(tr("Receive Control Panel..."), m_online.mobileIpText());
    QMetaObject::Connection closedToBridge;
    if (pBridge)
        closedToBridge = connect(&dialog, SIGNAL(receiveModeDialogClosed()), pBridge, SLOT(onReceiveModeDialogClosed()));

    QEventLoop loop;
    connect(pServer, &IInterface::connectionClose, &loop, &QEventLoop::quit);
    connect(pServer, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (pBridge)
        connect(pBridge, SIGNAL(receiveDialogCanceled()), &loop, SLOT(quit()));
    loop.exec();

    // Closing the box is no cancel: the transfer has ended already.
    disconnect(closedToBridge);
    disconnect(cancelToProtocol);
    if (pBox)
        pBox->reject();
}
