/*
 * Implements both directions of the file transfer over a TCP interface. Sending opens the file,
 * turns off the client's host check and runs a PFileSender behind a progress box; m_pSender points
 * at that sender only while run() is under way, which lets abortSend reach it. A failed send
 * leaves its kind and text for the caller. Receiving writes into the path with "t" appended, then
 * blocks in the model's receive box while onDataReceived appends each chunk and connectionClose or
 * a write failure sets the end state, once. Afterwards the end state, the byte count and the
 * completeness check decide whether swapFile puts the file in place or the temporary file is
 * removed.
 */
#include "PFileProtocol.h"

#include "IInterface.h"
#include "ITcpClient.h"
#include "MModelServices.h"
#include "PReceivedFileCheck.h"
#include "SraLog.h"
#include "UProgress.h"
#include "UPrompts.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// The default check is PReceivedFileCheck::isComplete; setCompletenessCheck may replace it, or
// clear it so that any non-empty file passes.
PFileProtocol::PFileProtocol()
    : m_completenessCheck(&PReceivedFileCheck::isComplete)
{
}

PFileProtocol::~PFileProtocol() = default;

QString PFileProtocol::typeName() const
{
    return QStringLiteral("File");
}

bool PFileProtocol::sendFile(const QString& path)
{
    // These are cleared first so that a success leaves None and empty text, as sendFailure()
    // promises.
    m_sendFailure = PFileSender::Failure::None;
    m_sendFailureText.clear();
    // Only a TCP client can carry a file, so any other interface, or none, fails with NotConnected
    // before the file is opened.
    auto* pClient = qobject_cast<ITcpClient*>(m_pInterface.data());
    if (!pClient)
        return failSend(PFileSender::Failure::NotConnected, tr("There is no connection."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failSend(PFileSender::Failure::Unreadable,
                        tr("The package file could not be read: %1").arg(file.errorString()));
    // Nothing but the file may go down this connection: no host probe.
    pClient->setHostCheckEnabled(false);
    // The progress maximum is the file size, so the sender's setValue(pos) fills the bar exactly
    // at the end of the file.
    const std::unique_ptr<UProgress> pProgress = UPrompts::instance()->progress(
        nullptr, QObject::tr("Sending to Mobile Device..."), QObject::tr("Abort"), file.size());
    PFileSender sender(*pClient, file, *pProgress);
    sender.setStallLimitMs(m_sendStallLimitMs);
    // The sender lives on the stack: the pointer is set for the length of run() and cleared before
    // the sender goes out of scope.
    m_pSender = &sender;
    const bool sent = sender.run();
    m_pSender = nullptr;
    // On success the failure fields stay as they were cleared at the top; otherwise the sender's
    // failure kind and text are copied and false is returned.
    return sent || failSend(sender.failure(), sender.failureText());
}

void PFileProtocol::abortSend()
{
    if (m_pSender)
        m_pSender->abort();
}

// It always returns false, so callers can return failSend(...) directly.
bool PFileProtocol::failSend(PFileSender::Failure failure, const QString& text)
{
    m_sendFailure = failure;
    m_sendFailureText = text;
    return false;
}

bool PFileProtocol::receiveFile(const QString& path)
{
    m_receiveFailure.clear();
    if (!m_pInterface || !m_pModel)
        return reportReceiveFailure(tr("Interface or Model is null."));
    // For example, "panel.pkg" is received into "panel.pkgt"; path itself is not touched until
    // swapFile.
    const QString temporary = path + QLatin1Char('t');
    m_pReceivedFile = std::make_unique<QFile>(temporary);
    // Open means a transfer is under way; onDataReceived and endReceive act only in this state.
    m_receiveEnd = ReceiveEnd::Open;
    m_receivedBytes = 0;
    if (!m_pReceivedFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString reason = tr("Cannot open file at `") + QFileInfo(temporary).absolutePath()
            + tr("` because ") + m_pReceivedFile->errorString();
        // The file is dropped before the failure is shown, so data arriving meanwhile is refused
        // by onDataReceived.
        m_pReceivedFile.reset();
        return reportReceiveFailure(reason);
    }
    const bool received = receiveInto(path, temporary);
    // Reset once the receive is over, so data that comes after the box closed is refused.
    m_pReceivedFile.reset();
    return received;
}

bool PFileProtocol::receiveInto(const QString& path, const QString& temporary)
{
    // Held only across the dialog: a close from the transport while the box is up means the sender
    // has finished.
    const QMetaObject::Connection senderGone
        = connect(m_pInterface.data(), &IInterface::connectionClose, this, &PFileProtocol::connectionClose);
    // Blocks until the receive box closes; chunks arrive through onDataReceived meanwhile, and the
    // box's Cancel may call connectionClose.
    m_pModel->showReceiveDialog(this, m_pInterface);
    disconnect(senderGone);
    // Marks the transfer Abandoned if nothing has ended it yet. If the sender finished or a
    // failure came first, this does nothing, because only the first end counts.
    endReceive(ReceiveEnd::Abandoned, QStringLiteral("the wait ended before the sender finished"));
    // A cancel, or a box closed before the sender finished, returns false with no failure text, as
    // receiveFailure promises.
    if (m_receiveEnd == ReceiveEnd::Abandoned) {
        QFile::remove(temporary);
        return false;
    }
    if (m_receiveEnd == ReceiveEnd::Failed)
        return failReceive(temporary, m_receiveFailure);
    // Checked before the completeness check so that an empty stream gets its own reason.
    if (m_receivedBytes == 0)
        return failReceive(temporary, tr("the sender sent nothing."));
    QString incomplete;
    if (!isReceivedFileComplete(temporary, incomplete))
        return failReceive(temporary, tr("it arrived cut short (%1).").arg(incomplete));
    return swapFile(path, temporary);
}

bool PFileProtocol::failReceive(const QString& temporary, const QString& reason)
{
    m_receiveFailure = reason;
    QFile::remove(temporary);
    return false;
}

bool PFileProtocol::isReceivedFileComplete(const QString& temporary, QString& reason) const
{
    if (!m_completenessCheck)
        return true;
    if (m_completenessCheck(temporary, &reason))
        return true;
    qCWarning(lcComms).noquote() << "Received file is incomplete:" << reason;
    return false;
}

bool PFileProtocol::onDataReceived(const QByteArray& data, const QString&)
{
    if (!m_pReceivedFile || m_receiveEnd != ReceiveEnd::Open)
        return false;
    // Compared as remaining room rather than as a sum. For example, with 100 bytes of room left, a
    // 200-byte chunk ends the transfer as Failed.
    if (data.size() > m_maximumReceiveBytes - m_receivedBytes) {
        endReceive(ReceiveEnd::Failed, tr("it is larger than %1 bytes.").arg(m_maximumReceiveBytes));
        return false;
    }
    // Each chunk is flushed, so a write error ends the transfer on the chunk that caused it, with
    // the file's own error text.
    if (m_pReceivedFile->write(data) != data.size() || !m_pReceivedFile->flush()) {
        endReceive(ReceiveEnd::Failed, tr("writing it failed: %1").arg(m_pReceivedFile->errorString()));
        return false;
    }
    // Counted only after a good write, so zero in receiveInto means nothing arrived.
    m_receivedBytes += data.size();
    return true;
}

void PFileProtocol::connectionClose()
{
    // A signal from the transport means the sender closed the connection. A direct call (no
    // sender) or a signal from elsewhere, such as the box's Cancel, abandons the transfer.
    if (sender() && sender() == m_pInterface)
        endReceive(ReceiveEnd::SenderFinished);
    else
        endReceive(ReceiveEnd::Abandoned, QStringLiteral("cancelled"));
}

// The first end of a transfer is the one that counts.
void PFileProtocol::endReceive(ReceiveEnd end, const QString& reason)
{
    if (!m_pReceivedFile || m_receiveEnd != ReceiveEnd::Open)
        return;
    m_receiveEnd = end;
    if (end == ReceiveEnd::Failed) {
        qCWarning(lcComms).noquote() << "Receiving failed:" << reason;
        m_receiveFailure = reason;
    } else if (!reason.isEmpty()) {
        qCDebug(lcComms).noquote() << "Receiving ended:" << reason;
    }
    // The file is closed at every end, so its size is final before the completeness check and the
    // rename.
    m_pReceivedFile->close();
}

bool PFileProtocol::swapFile(const QString& target, const QString& temporary)
{
    qCDebug(lcComms) << "RM: PFileProtocol::swapFile()";
    // Outside a receive there is no open temporary file, so nothing is touched.
    if (!m_pReceivedFile)
        return false;
    // An empty or missing temporary file is removed and false is returned without a failure text.
    if (QFileInfo(temporary).size() <= 0) {
        QFile::remove(temporary);
        return false;
    }
    // The previous target steps aside until the new one is in place.
    const QString previous = target + QStringLiteral(".old");
    const bool hadTarget = QFileInfo::exists(target);
    // Any existing ".old" is removed first, since QFile::rename does not overwrite an existing
    // name; if either step fails, the target stays where it was.
    if (hadTarget && ((QFileInfo::exists(previous) && !QFile::remove(previous)) || !QFile::rename(target, previous))) {
        qCWarning(lcComms) << "Cannot move aside" << target;
        return failReceive(temporary, tr("the package received before could not be moved aside at %1.")
                                          .arg(QDir::toNativeSeparators(target)));
    }
    // If the new file cannot be renamed in, the old target is renamed back, so path holds what it
    // held before.
    if (!QFile::rename(temporary, target)) {
        qCWarning(lcComms) << "Cannot put the received file in place at" << target;
        if (hadTarget)
            QFile::rename(previous, target);
        return failReceive(temporary, tr("it could not be put in place at %1.").arg(QDir::toNativeSeparators(target)));
    }
    // The ".old" copy is removed only once the new target stands.
    if (hadTarget)
        QFile::remove(previous);
    return true;
}

bool PFileProtocol::reportReceiveFailure(const QString& reason)
{
    // The user is told here, so m_receiveFailure stays empty and the caller does not tell them a
    // second time.
    const QString message = tr("Receive Mode Failure: ") + reason;
    qCWarning(lcComms).noquote() << message;
    UPrompts::instance()->message(
        nullptr, QString(),
        message + QStringLiteral("\n\n")
            + tr("Try both re-installing and running this application with Administrator priveleges."));
    return false;
}
