#ifndef SCRIPTEDPROMPTS_H
#define SCRIPTEDPROMPTS_H

#include "UPrompts.h"

#include <QHostAddress>
#include <QList>
#include <QQueue>
#include <QString>
#include <QUrl>

#include <functional>

namespace sra::test {

class ScriptedProgress;

// Stands in for the user: answers every prompt from a script and records
// what would have been shown. Installs itself for its lifetime.
class ScriptedPrompts : public UPrompts
{
public:
    struct Shown
    {
        QString kind; // "warning", "question", "message", "about", "open", "address", "progress"
        QString title;
        QString text;
    };

    ScriptedPrompts();
    ~ScriptedPrompts() override;

    // Answers, used in order; an empty queue means cancel / No.
    QQueue<QString> fileNames;
    QQueue<bool> questionAnswers;
    QQueue<QHostAddress> addresses;

    // Progress boxes: every value given to them, in order; the user aborts
    // once a box has been given this many values (never when negative).
    QList<qint64> progressValues;
    int cancelProgressAfter = -1;
    // Progress boxes shown and not yet closed, the newest last.
    QList<ScriptedProgress*> openProgress;
    int openProgressCount() const { return static_cast<int>(openProgress.size()); }
    // The user presses Cancel on the newest open progress box; false when
    // none is open.
    bool cancelProgress();

    QList<Shown> shown;
    // Called with each prompt as it is shown, while the program waits on it.
    std::function<void(const Shown&)> whenShown;
    QList<QUrl> openedUrls;
    // Whether the desktop shows the URLs handed to it.
    bool urlsOpen = true;
    QString lastOpenFolder;

    int count(const QString& kind) const;

    QString getOpenFileName(QWidget* parent, const QString& caption,
                            const QString& folder, const QString& filter) override;
    void warning(QWidget* parent, const QString& title, const QString& text) override;
    bool question(QWidget* parent, const QString& title, const QString& text) override;
    void message(QWidget* parent, const QString& title, const QString& text) override;
    void about(QWidget* parent, const QString& title, const QString& text) override;
    bool askMobileAddress(QHostAddress& address) override;
    bool openUrl(const QUrl& url) override;
    std::unique_ptr<UProgress> progress(QWidget* parent, const QString& label,
                                        const QString& cancelText, qint64 maximum) override;

private:
    void record(const QString& kind, const QString& title, const QString& text);
};

} // namespace sra::test

#endif // SCRIPTEDPROMPTS_H
