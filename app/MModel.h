#ifndef MMODEL_H
#define MMODEL_H

#include "CControl.h"
#include "IComposite.h"
#include "MDashboardHandOff.h"
#include "MMobileTransfer.h"
#include "MModelServices.h"
#include "MOnlineController.h"
#include "MPageNavigator.h"
#include "MProjectSession.h"
#include "MQmlInterface.h"
#include "MScreenCommands.h"
#include "MSession.h"
#include "MShellView.h"

#include <QHostAddress>
#include <QList>

#include <QObject>
#include <QPointer>
#include <QQmlContext>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

class CCanvas;
class CComposite;
class CControl;
class HChassis;
class HRoot;
class IComposite;
class MProject;
class PFileProtocol;
class WWidgetFactory;

// The application model: the hub that holds the open project's session and
// the collaborators that work on it, wires their signals to its own (which
// the window and the bridge follow), and forwards the operations of the
// window and the screens to them. It is the view the collaborators see
// (MShellView), the commands the bridge passes on (MScreenCommands) and the
// model services the code below the shell sees.
class MModel : public MModelServices, public MShellView, public MScreenCommands
{
    Q_OBJECT

public:
    explicit MModel(QObject* parent = nullptr);
    ~MModel() override;

    // Wiring done by the main window and the view host.
    void setCanvas(CCanvas* pCanvas);
    CCanvas* canvas() const override { return m_pCanvas; }
    // The bridge the screens talk through: it takes the model's commands and
    // the QML context, and follows the model's opens and closes.
    void setQmlInterface(MQmlInterface* pInterface);
    MQmlInterface* qmlInterface() const { return m_pInterface; }
    void setContext(QQmlContext* pContext) { m_pContext = pContext; }
    QQmlContext* context() const override { return m_pContext; }
    void setMainWindow(QWidget* pWindow) { m_pMainWindow = pWindow; }
    // The parent of the boxes the model shows.
    QWidget* mainWindow() const override { return m_pMainWindow; }
    void initModel();

    // Bridge properties by name.
    bool setViewProperty(const char* name, const QVariant& value) override;
    QVariant viewProperty(const char* name) const override;
    bool hasBridge() const override { return !m_pInterface.isNull(); }
    QObject* viewItem() const override;
    QObject* bridge() const override { return m_pInterface.data(); }
    void showSceneNames(const QStringList& names) override;

    QString canvasSkinName() const override;
    QString canvasAccentName() const override;
    int loadSkin(const QString& name) override;

    // Project.
    // Opens a package or a bare panel file in place of the open project, as
    // File > Open does and receive mode too. The file is checked before
    // anything of the open project is given up: a package is read and
    // extracted beside the open one, a panel file must be well-formed.
    // When it cannot be opened, one box names the file and why, false is
    // returned and nothing else changes. Otherwise the model goes offline,
    // the project closes, the file opens at its first scene and fileOpened
    // is emitted. A package whose design is refused (too old, damaged) is
    // told in the design's box before anything changes; its panel opens all
    // the same.
    bool openFile(const QString& path);
    void closeProject();
    bool showScene(const QString& name) override;
    bool showSceneAt(int index);
    // False, showing nothing, without an open panel or for an index outside
    // its scene's pages.
    bool showPage(int index);
    bool onArrow(const QString& command) override;
    bool followRegionLink(const QString& path) override;
    void removeControlFromCurrentPanel(CControl* pControl, bool deleteControl) override;
    bool updateGeometry();
    bool layoutControls();
    void fitPage() override;
    CComposite* panelRoot() const { return m_session.panelRoot(); }
    CControl* currentPanel() const { return m_navigator.currentPanel(); }
    // Whether a control of the open panel is bound to a device: only then
    // is there anything to go online to or to send.
    bool hasBoundControl() const { return m_session.hasBoundControl(); }
    IComposite* connections() const { return m_session.connections(); }
    const QString& panelPath() const { return m_session.panelPath(); }
    bool isModified() const { return m_session.isModified(); }
    float viewScale() const { return m_navigator.scale(); }
    // How long the stages of the last open took, in nanoseconds.
    using OpenTimes = MProjectSession::OpenTimes;
    const OpenTimes& lastOpenTimes() const { return m_projectSession.lastOpenTimes(); }
    QString projectSummary() const override;
    MProject* project() const override { return m_session.project(); }
    // The design file read last; empty while no design has been read.
    const QString& designPath() const override { return m_session.designPath(); }
    HRoot* designRoot() const { return m_session.designRoot(); }
    // Reads a design into the design root, merging into a design read
    // before; a design that cannot be read is reported to the user.
    bool readDesign(const QString& path);
    // The dashboard's device objects, built when it opens.
    const QList<DeviceStatusInterfaceObject*>& deviceStatusList() const { return m_dashboard.deviceStatusList(); }

    // Online state and polling.
    bool isOnline() const { return m_online.isOnline(); }
    // Going online takes the devices online over the next turns of the
    // event loop (MDeviceStarter); going offline takes those started
    // offline at once and drops the rest.
    void setOnline(bool online);
    // Devices still wait to be taken online.
    bool isStartingDevices() const { return m_online.isStartingDevices(); }
    void rebuildConnections();
    void pollCurrentPanel();
    void setPollingFlag(bool polling);
    bool isPolling() const { return m_online.isPolling(); }
    const QTimer* pollingTimer() const { return m_online.pollingTimer(); }

    // Setup menu, network and dashboard.
    // Runs the system command whose translated name the item begins with.
    bool onSetupMenuItem(const QString& item) override;
    int showIpAddressDialog(const QString& title);
    int showNetworkStatusDialog(const QString& title);
    int showProjectInfoDialog(const QString& title);
    int showAboutDialog(const QString& title);
    // Panel set-up has nothing to do on the desktop.
    bool panelSetup() override;
    // True when a package came and is now the open project, online.
    bool runReceiveMode();
    int openDeviceStatusDashboard();
    QString networkStatusText() const override;
    QString networkAddressesText() const;
    QString mobileIpText() const override;
    bool hasDeviceStatusDevices() override;
    void showStatusMessage(const QString& text) override { emit displayMessage(text); }

    // Sending to a mobile device.
    bool sendToMobileDevice();
    bool isSending() const { return m_mobile.isSending(); }
    // The user leaves during a send: it ends at once, the receiver sees the
    // connection reset, and no box tells of it.
    void abandonSend();
    // Receive mode: the receive box, until the sender has gone or the user
    // cancelled.
    void showReceiveDialog(PProtocol* pProtocol, IInterface* pServer) override;

    QString aboutText() const;
    QString fileVersion() const override { return m_fileVersion; }
    void setFileVersion(const QString& version) override { m_fileVersion = version; }

    // Online state, network status and the dashboard hand-off.
    // The local addresses the network texts list; the system's by default.
    using AddressLister = MOnlineController::AddressLister;
    void setAddressLister(AddressLister lister);
    // The child timer of parent that has the object name, or null.
    static QTimer* findTimer(QObject* parent, const QString& name);
    bool isReceiveModeRunning() const { return m_mobile.isReceiveModeRunning(); }
    // The devices the dashboard can show: loudspeaker arrays and GWX
    // amplifiers that have their amplifier protocol, in design order.
    QList<HChassis*> deviceStatusDevices() const;

    // Sending to and receiving from a mobile device.
    static constexpr int MobileTransferPort = MMobileTransfer::DefaultPort;
    // The port of both directions; 0 lets receive mode listen on a port the
    // system picks (read it from receiveServer()).
    void setTransferPort(int port) { m_mobile.setTransferPort(port); }
    // How long a mobile device may take nothing before a send fails.
    void setTransferStallLimitMs(int ms) { m_mobile.setTransferStallLimitMs(ms); }
    QHostAddress mobileAddress() const { return m_mobile.mobileAddress(); }
    bool hasSetupButton() const;
    QString receiveFolderPaths(bool createFolder) const;
    QString openReceivedOrDemo() const;
    // The listening server while receive mode waits for a sender.
    ITcpServer* receiveServer() const { return m_mobile.receiveServer(); }

signals:
    // The online state changed, whoever changed it.
    void onlineChanged(bool online);
    // The last device waiting to go online has been started.
    void devicesStarted();
    // openFile opened this file.
    void fileOpened(const QString& path);
    void resetQMLFocus();
    // The canvas may have taken another size: the window fits itself round it.
    void canvasSizeChanged();
    // An open reads its file at the canvas's size: the scene takes it, the
    // window keeps its size until canvasSizeChanged.
    void readAtCanvasSize();
    void enableConnection(bool enabled);
    void displayMessage(const QString& msg);
    void selectState(bool selected);
    void ccpState(bool selected);

private:
    void wireCollaborators();
    void goOffline();
    void initCanvas();
    void exitOnRequest();
    // Runs a QML message element over the desktop until it closes.
    int runQmlDialog(const QString& url, const QString& title, const QString& text,
                     const QString& buttonText);

    QPointer<MQmlInterface> m_pInterface;
    QPointer<QQmlContext> m_pContext;
    QPointer<QWidget> m_pMainWindow;
    CCanvas* m_pCanvas = nullptr;
    std::unique_ptr<WWidgetFactory> m_pWidgetFactory;
    QString m_fileVersion;

    // The open project and those that work on it.
    MSession m_session;
    MPageNavigator m_navigator { m_session, *this };
    MProjectSession m_projectSession { m_session, m_navigator, *this, *this };
    MOnlineController m_online { m_session, m_navigator, *this, *this };
    MDashboardHandOff m_dashboard { m_session, *this };
    MMobileTransfer m_mobile { m_session, m_projectSession, m_online, *this, *this };
};

#endif // MMODEL_H
