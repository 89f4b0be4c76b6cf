#ifndef MMOBILETRANSFER_H
#define MMOBILETRANSFER_H

#include "ITcpServer.h"
#include "PFileSender.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class IInterface;
class MModelServices;
class MOnlineController;
class MProjectSession;
class MSession;
class MShellView;
class PFileProtocol;
class PProtocol;

// Packages to and from the mobile remote app: sends the open package to a
// mobile device, and in receive mode waits for one from it and opens it
// through the project session's open path, as File > Open does.
class MMobileTransfer : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultPort = 10056;

    MMobileTransfer(const MSession& session, MProjectSession& projectSession, MOnlineController& online,
                    const MShellView& view, MModelServices& services);
    ~MMobileTransfer() override;

    // Sending.
    bool sendToMobileDevice();
    bool isSending() const { return m_sending; }
    // The user leaves during a send: it ends at once, the receiver sees the
    // connection reset, and no box tells of it.
    void abandonSend();
    // The port of both directions; 0 lets receive mode listen on a port the
    // system picks (read it from receiveServer()).
    void setTransferPort(int port) { m_transferPort = port; }
    // How long a mobile device may take nothing before a send fails.
    void setTransferStallLimitMs(int ms) { m_transferStallLimitMs = ms; }
    QHostAddress mobileAddress() const { return m_mobileAddress; }
    bool hasSetupButton() const;

    // Receiving.
    // True when a package came and is now the open project, online. When
    // none did, the project stays as it was, polled as before, and one box
    // tells why (none for the user's own cancel).
    bool runReceiveMode();
    bool isReceiveModeRunning() const { return m_receiveMode; }
    bool receiveDesign();
    // The receive box, until the sender has gone or the user cancelled.
    void showReceiveDialog(PProtocol* pProtocol, IInterface* pServer);
    QString receiveFolderPaths(bool createFolder) const;
    QString openReceivedOrDemo() const;
    // The listening server while receive mode waits for a sender.
    ITcpServer* receiveServer() const { return m_pReceiveServer.get(); }

signals:
    // Receive mode ended: the connection lamp shows the state it left.
    void changedStatusIndicator();

private:
    bool sendPanelFile(const QHostAddress& address);
    void reportSendFailure(const QHostAddress& address, PFileSender::Failure failure, const QString& reason);
    bool openReceivedPackage();

    const MSession& m_session;
    MProjectSession& m_projectSession;
    MOnlineController& m_online;
    const MShellView& m_view;
    MModelServices& m_services;
    bool m_receiveMode = false;
    QHostAddress m_mobileAddress { QStringLiteral("192.168.0.1") };
    int m_transferPort = DefaultPort;
    int m_transferStallLimitMs = PFileSender::DefaultStallLimitMs;
    bool m_sending = false;
    bool m_sendAbandoned = false;
    QPointer<PFileProtocol> m_pSendProtocol;
    std::unique_ptr<ITcpServer> m_pReceiveServer;
    // Why the last receive brought no package, when nothing has told it yet.
    QString m_receiveFailure;
};

#endif // MMOBILETRANSFER_H
