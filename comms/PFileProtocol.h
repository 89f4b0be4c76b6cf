#ifndef PFILEPROTOCOL_H
#define PFILEPROTOCOL_H

#include "PFileSender.h"
#include "PProtocol.h"

#include <QString>

#include <functional>
#include <memory>

class QFile;
class UProgress;

// Moves one control-panel package between this program and a mobile device
// over a plain TCP byte stream: the sender writes the file and closes the
// connection. Sending goes in chunks paced by the socket (PFileSender)
// behind a progress box that can abort it; the caller tells the user why a
// send or a receive failed. Receiving writes into the target's name with "t" appended and puts
// that file in place only when the transfer is complete: the sender closed
// the connection, every byte was written, the size stayed within
// maximumReceiveBytes and the file passes the completeness check. Anything
// else, a cancel included, keeps the previous target and answers false.
class PFileProtocol : public PProtocol
{
    Q_OBJECT

public:
    static constexpr qint64 DefaultMaximumReceiveBytes = qint64(256) * 1024 * 1024;

    // Whether a received file is whole; PReceivedFileCheck by default.
    using CompletenessCheck = std::function<bool(const QString& path, QString* pReason)>;

    PFileProtocol();
    ~PFileProtocol() override;

    // True when every byte of the file went out and the user did not abort.
    // The transport is an ITcpClient, connected or still connecting.
    bool sendFile(const QString& path) override;
    // Ends a send under way at once, as the user's Abort does.
    void abortSend();
    bool isSending() const { return m_pSender != nullptr; }
    // Why the last send failed; None and empty after a success.
    PFileSender::Failure sendFailure() const { return m_sendFailure; }
    QString sendFailureText() const { return m_sendFailureText; }
    // How long a receiver may take nothing before a send fails.
    void setSendStallLimitMs(int ms) { m_sendStallLimitMs = ms; }
    // Waits, through the model's receive box, for a sender; true when a
    // complete file now stands at path.
    bool receiveFile(const QString& path) override;
    // Why the last receive brought no file, for the caller to tell the user:
    // empty after a success, a cancel, or a failure told already (no
    // transport, no folder to write into).
    QString receiveFailure() const { return m_receiveFailure; }
    // Appends to the file being received; false when there is none or the
    // transfer has already failed or ended.
    bool onDataReceived(const QByteArray& data, const QString& replyText) override;
    QString typeName() const override;

    // Puts the received temporary file in place of target; the previous
    // target stays unless the replacement succeeds.
    bool swapFile(const QString& target, const QString& temporary);

    void setMaximumReceiveBytes(qint64 bytes) { m_maximumReceiveBytes = bytes; }
    // An empty check takes any file that is not empty.
    void setCompletenessCheck(CompletenessCheck check) { m_completenessCheck = std::move(check); }

public slots:
    // From the transport: the sender has finished. From anywhere else (the
    // receive box's Cancel): the transfer is abandoned.
    void connectionClose();

private:
    enum class ReceiveEnd { Open, SenderFinished, Abandoned, Failed };

    bool failSend(PFileSender::Failure failure, const QString& text);
    bool receiveInto(const QString& path, const QString& temporary);
    bool isReceivedFileComplete(const QString& temporary, QString& reason) const;
    void endReceive(ReceiveEnd end, const QString& reason = QString());
    bool reportReceiveFailure(const QString& reason);
    bool failReceive(const QString& temporary, const QString& reason);

    PFileSender::Failure m_sendFailure = PFileSender::Failure::None;
    QString m_sendFailureText;
    int m_sendStallLimitMs = PFileSender::DefaultStallLimitMs;
    PFileSender* m_pSender = nullptr;
    std::unique_ptr<QFile> m_pReceivedFile;
    ReceiveEnd m_receiveEnd = ReceiveEnd::Open;
    qint64 m_receivedBytes = 0;
    QString m_receiveFailure;
    qint64 m_maximumReceiveBytes = DefaultMaximumReceiveBytes;
    CompletenessCheck m_completenessCheck;
};

#endif // PFILEPROTOCOL_H
