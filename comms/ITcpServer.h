#ifndef ITCPSERVER_H
#define ITCPSERVER_H

#include "IInterface.h"
#include "ISignalNesting.h"

#include <QAbstractSocket>

class QTcpServer;
class QTcpSocket;

// The transport of receive mode: listens on every local address for one
// sender, stops listening once that sender is connected, hands every chunk
// it receives to the protocol and signals connectionClose when the sender
// goes away. It never listens again by itself, but opened again after the
// sender left it takes the next one.
class ITcpServer : public IInterface
{
    Q_OBJECT

public:
    // What one read of the sender's socket takes at most: sixteen of the
    // sender's 4096-byte chunks, as many as it keeps in flight. A sender
    // that floods the link makes receiving hold no more than one such read,
    // whatever the system lets pile up.
    static constexpr qint64 ReadBufferBytes = 64 * 1024;

    ITcpServer();
    ~ITcpServer() override;

    bool open() override;
    // Drops the sender and stops listening.
    bool close() override;
    // Writes to the sender; kind, expected reply and reply time play no part.
    int send(const char* data, int length, int kind, const char* expectedReply, int replyTimeMs,
             const QByteArray& replaceKey = QByteArray()) override;
    int receive() override;
    void dump() const override;
    QString typeName() const override;
    void setPort(int port) override;

    // The port being listened on (the one the system chose when the port
    // set was 0); 0 when not listening.
    quint16 serverPort() const;

private slots:
    void onNewConnection();
    void onServerError(QAbstractSocket::SocketError error);
    void onReadyRead();
    void onDisconnected();
    void onError(QAbstractSocket::SocketError error);

private:
    bool startListening();
    void releaseClient();
    void releaseServer();
    void deliverAvailableBytes();

    QTcpServer* m_pServer = nullptr;
    QTcpSocket* m_pClient = nullptr;
    int m_port = 0;
    ISignalNesting m_clientSignals;
};

#endif // ITCPSERVER_H
