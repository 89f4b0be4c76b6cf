#include "UQtPrompts.h"

#include "DDownloadDialog.h"
#include "UQtProgress.h"
#include "WDelegate.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QHostAddress>
#include <QMessageBox>
#include <QUrl>

QString UQtPrompts::getOpenFileName(QWidget* parent, const QString& caption,
                                    const QString& folder, const QString& filter)
{
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setDirectory(folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void UQtPrompts::warning(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

bool UQtPrompts::question(QWidget* parent, const QString& title, const QString& text)
{
    return QMessageBox::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

void UQtPrompts::message(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent,
                    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    box.exec();
}

void UQtPrompts::about(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::about(parent, title, text);
}

bool UQtPrompts::askMobileAddress(QHostAddress& address)
{
    DDownloadDialog dialog(nullptr);
    if (const QWidget* pWindow = WDelegate::instance()->mainWindow())
        dialog.fitWithin(pWindow->size());
    dialog.setAddress(address);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    address = dialog.address();
    return true;
}

bool UQtPrompts::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

std::unique_ptr<UProgress> UQtPrompts::progress(QWidget* parent, const QString& label,
                                                const QString& cancelText, qint64 maximum)
{
    return std::make_unique<UQtProgress>(parent, label, cancelText, maximum);
}
