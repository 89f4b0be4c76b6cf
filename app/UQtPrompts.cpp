/*
 * Implements the prompts with Qt dialogs and desktop services. Any box or dialog made without a
 * parent goes over the main window through over(), which asks WDelegate for it only when the
 * delegate already exists, so a prompt never creates one. Warnings, questions and messages use
 * UQtPromptsBox, which wraps long words and centres itself over that window. The mobile-address
 * dialog is fitted to the window's size before it opens. Opening a URL hands a remote address
 * straight to the desktop, but first checks that a local file exists and, on freedesktop systems,
 * that some program takes its type.
 */
#include "UQtPrompts.h"

#include "DDownloadDialog.h"
#include "SraLog.h"
#include "UQtProgress.h"
#include "UQtPromptsBox.h"
#include "WDelegate.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHostAddress>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// A box asked for without a parent goes over the main window, not the
// middle of the screen.
QWidget* over(QWidget* parent)
{
    // WDelegate::instance() would create the delegate, so exists() is checked first: a prompt
    // shown while there is no delegate gets no parent rather than a new delegate.
    if (parent || !WDelegate::exists())
        return parent;
    return WDelegate::instance()->mainWindow();
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// The freedesktop tools hand a file to the program registered for its type.
// Without one, the opener would still start and fail unseen: the desktop is
// asked first, and false means it has no program for the file.
bool openLocalFile(const QString& path)
{
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // Without either tool, the file goes to the desktop services, as on other platforms.
    if (query.isEmpty() || opener.isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    QProcess process;
    process.start(query, { QStringLiteral("query"), QStringLiteral("default"),
                           QMimeDatabase().mimeTypeForFile(path).name() });
    // Only a query that finished with empty output refuses the file. A query that fails to start
    // or runs past five seconds does not count as a refusal, and the opener is still tried.
    if (process.waitForFinished(5000) && process.readAllStandardOutput().trimmed().isEmpty()) {
        qCWarning(lcApp).noquote() << "No program shows" << path;
        return false;
    }
    // The opener runs detached, so the prompt does not wait for the viewer; true means only that
    // the opener started.
    return QProcess::startDetached(opener, { path });
}
#else
bool openLocalFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
#endif

} // namespace

QString UQtPrompts::getOpenFileName(QWidget* parent, const QString& caption,
                                    const QString& folder, const QString& filter)
{
    QFileDialog dialog(over(parent), caption, QString(), filter);
    dialog.setDirectory(folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A cancelled dialog, or one accepted with nothing chosen, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void UQtPrompts::warning(QWidget* parent, const QString& title, const QString& text)
{
    UQtPromptsBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, over(parent));
    box.exec();
}

bool UQtPrompts::question(QWidget* parent, const QString& title, const QString& text)
{
    // Yes is the default button, so Enter answers yes; any other way of closing the box returns
    // false.
    UQtPromptsBox box(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No, over(parent));
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void UQtPrompts::message(QWidget* parent, const QString& title, const QString& text)
{
    // No icon, and a customised title bar that asks for only the title hint, without the usual
    // system buttons.
    UQtPromptsBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, over(parent),
                      Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    box.exec();
}

void UQtPrompts::about(QWidget* parent, const QString& title, const QString& text)
{
    // Qt's own about box, so its text is not made breakable as the other boxes' texts are.
    QMessageBox::about(over(parent), title, text);
}

bool UQtPrompts::askMobileAddress(QHostAddress& address)
{
    QWidget* pWindow = over(nullptr);
    DDownloadDialog dialog(pWindow);
    // The dialog is fitted only when there is a window; otherwise the form keeps its own size.
    if (pWindow)
        dialog.fitWithin(pWindow->size());
    dialog.setAddress(address);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The address passed in is the starting value and is written back only on OK; after Cancel it
    // is left as it was.
    address = dialog.address();
    return true;
}

bool UQtPrompts::openUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return QDesktopServices::openUrl(url);
    const QString path = url.toLocalFile();
    // A missing path, or one naming a directory, is refused before any opener is started.
    if (!QFileInfo(path).isFile()) {
        qCWarning(lcApp).noquote() << "No such file to show:" << path;
        return false;
    }
    return openLocalFile(path);
}

std::unique_ptr<UProgress> UQtPrompts::progress(QWidget* parent, const QString& label,
                                                const QString& cancelText, qint64 maximum)
{
    // The caller owns the returned progress object; its parent follows the same rule as the boxes.
    return std::make_unique<UQtProgress>(over(parent), label, cancelText, maximum);
}
