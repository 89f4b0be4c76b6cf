#ifndef UPROMPTS_H
#define UPROMPTS_H

#include <QString>

#include <memory>

class QHostAddress;
class QUrl;
class QWidget;
class UProgress;

// Everything that stops the program to ask the user something, or hands a
// file to the desktop, goes through this one interface: the program uses the
// Qt dialogs that the shell installs at start-up, tests a scripted stand-in.
class UPrompts
{
public:
    virtual ~UPrompts();

    // The installed prompts; while none is installed every prompt is only
    // logged and answered "no".
    static UPrompts* instance();
    // Installs prompts (not owned); null uninstalls them.
    static void setInstance(UPrompts* pPrompts);

    // Open-file dialog; empty when the user cancels.
    virtual QString getOpenFileName(QWidget* parent, const QString& caption,
                                    const QString& folder, const QString& filter) = 0;
    // Warning box with one OK button.
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    // Warning box with Yes and No; true for Yes.
    virtual bool question(QWidget* parent, const QString& title, const QString& text) = 0;
    // Plain box without icon and one OK button.
    virtual void message(QWidget* parent, const QString& title, const QString& text) = 0;
    // The about box.
    virtual void about(QWidget* parent, const QString& title, const QString& text) = 0;
    // The "Send to Mobile Device" address dialog; on acceptance the address
    // is replaced by the one entered and true is returned.
    virtual bool askMobileAddress(QHostAddress& address) = 0;
    // Opens a file or link with the desktop's handler.
    virtual bool openUrl(const QUrl& url) = 0;
    // A progress box kept on top, running from 0 to maximum, with a button
    // that aborts the work; it closes when deleted. It blocks no window, so
    // that the user can still leave the program: the caller keeps the
    // window's other commands from starting work meanwhile.
    virtual std::unique_ptr<UProgress> progress(QWidget* parent, const QString& label,
                                                const QString& cancelText, qint64 maximum) = 0;
};

#endif // UPROMPTS_H
