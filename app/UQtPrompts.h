/*
 * Declares the Qt implementation of the UPrompts interface: file choice, message boxes, the
 * mobile-address dialog, opening URLs and progress. Callers hold it through UPrompts, and each
 * prompt here blocks until answered except openUrl and progress.
 */
#ifndef UQTPROMPTS_H
#define UQTPROMPTS_H

#include "UPrompts.h"

// The prompts as the user sees them: Qt's modal dialogs and desktop services.
class UQtPrompts : public UPrompts
{
public:
    QString getOpenFileName(QWidget* parent, const QString& caption,
                            const QString& folder, const QString& filter) override;
    void warning(QWidget* parent, const QString& title, const QString& text) override;
    bool question(QWidget* parent, const QString& title, const QString& text) override;
    void message(QWidget* parent, const QString& title, const QString& text) override;
    void about(QWidget* parent, const QString& title, const QString& text) override;
    // Edits the address in place; returns false when the user cancels.
    bool askMobileAddress(QHostAddress& address) override;
    bool openUrl(const QUrl& url) override;
    std::unique_ptr<UProgress> progress(QWidget* parent, const QString& label,
                                        const QString& cancelText, qint64 maximum) override;
};

#endif // UQTPROMPTS_H
