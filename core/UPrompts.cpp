/*
 * instance() returns the prompts that setInstance last installed, or else a function-local
 * LoggedPrompts that logs each prompt to the core category and gives the empty or negative answer.
 * The installed pointer is not owned, so it must be uninstalled with setInstance(nullptr) before
 * it is destroyed.
 */
#include "UPrompts.h"

#include "SraLog.h"
#include "ULoggedProgress.h"

#include <QHostAddress>
#include <QUrl>

namespace {

// Until the shell installs its dialogs, a prompt is logged and answered
// "no": code below the shell never opens a window of its own.
class LoggedPrompts : public UPrompts
{
public:
    QString getOpenFileName(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        qCWarning(lcCore) << "No file chosen, no prompts installed:" << caption;
        // An empty name is the same answer a cancelled dialog gives.
        return {};
    }
    void warning(QWidget*, const QString& title, const QString& text) override
    {
        qCWarning(lcCore).noquote() << title << text;
    }
    bool question(QWidget*, const QString& title, const QString& text) override
    {
        qCWarning(lcCore).noquote() << title << text << "(answered no)";
        // Answering no means a caller that asks before acting does nothing.
        return false;
    }
    void message(QWidget*, const QString& title, const QString& text) override
    {
        qCInfo(lcCore).noquote() << title << text;
    }
    void about(QWidget*, const QString& title, const QString& text) override
    {
        qCInfo(lcCore).noquote() << title << text;
    }
    // The address is left as it was, as on a rejected dialog.
    bool askMobileAddress(QHostAddress&) override { return false; }
    bool openUrl(const QUrl& url) override
    {
        qCWarning(lcCore) << "Not opened, no prompts installed:" << url;
        return false;
    }
    std::unique_ptr<UProgress> progress(QWidget*, const QString& label, const QString&,
                                        qint64 maximum) override
    {
        // The logged progress never cancels, so the work runs to its end.
        return std::make_unique<ULoggedProgress>(label, maximum);
    }
};

UPrompts* installedPrompts = nullptr;

} // namespace

UPrompts::~UPrompts() = default;

UPrompts* UPrompts::instance()
{
    if (installedPrompts)
        return installedPrompts;
    // This is built the first time no prompts are installed, and lives until exit.
    static LoggedPrompts loggedPrompts;
    return &loggedPrompts;
}

void UPrompts::setInstance(UPrompts* pPrompts)
{
    installedPrompts = pPrompts;
}
