/*
 * Answers every prompt in place of the user: each prompt is logged through record, which also
 * calls whenShown, and answers are taken from queues the test fills beforehand. Progress boxes
 * share this object's value list, cancel limit and open list, so cancelProgress reaches the newest
 * box. Construction installs this object as the prompts instance, and destruction clears it.
 */
#include "ScriptedPrompts.h"

#include "ScriptedProgress.h"

namespace sra::test {

ScriptedPrompts::ScriptedPrompts()
{
    UPrompts::setInstance(this);
}

ScriptedPrompts::~ScriptedPrompts()
{
    // The instance is set to null; an earlier instance is not restored.
    UPrompts::setInstance(nullptr);
}

int ScriptedPrompts::count(const QString& kind) const
{
    int n = 0;
    for (const Shown& entry : shown)
        n += entry.kind == kind ? 1 : 0;
    return n;
}

QString ScriptedPrompts::getOpenFileName(QWidget*, const QString& caption,
                                         const QString& folder, const QString& filter)
{
    record(QStringLiteral("open"), caption, filter);
    lastOpenFolder = folder;
    // An empty queue returns an empty name, read as cancel.
    return fileNames.isEmpty() ? QString() : fileNames.dequeue();
}

void ScriptedPrompts::warning(QWidget*, const QString& title, const QString& text)
{
    record(QStringLiteral("warning"), title, text);
}

bool ScriptedPrompts::question(QWidget*, const QString& title, const QString& text)
{
    record(QStringLiteral("question"), title, text);
    // With no answer left the reply is No.
    return questionAnswers.isEmpty() ? false : questionAnswers.dequeue();
}

void ScriptedPrompts::message(QWidget*, const QString& title, const QString& text)
{
    record(QStringLiteral("message"), title, text);
}

void ScriptedPrompts::about(QWidget*, const QString& title, const QString& text)
{
    record(QStringLiteral("about"), title, text);
}

bool ScriptedPrompts::askMobileAddress(QHostAddress& address)
{
    // The address recorded is the one passed in, before it is replaced.
    record(QStringLiteral("address"), QString(), address.toString());
    if (addresses.isEmpty())
        return false;
    address = addresses.dequeue();
    return true;
}

bool ScriptedPrompts::openUrl(const QUrl& url)
{
    openedUrls.append(url);
    // The URL is recorded even when urlsOpen is false.
    return urlsOpen;
}

void ScriptedPrompts::record(const QString& kind, const QString& title, const QString& text)
{
    shown.append({ kind, title, text });
    // whenShown is called with the entry already in shown, so it can count it.
    if (whenShown)
        whenShown(shown.constLast());
}

std::unique_ptr<UProgress> ScriptedPrompts::progress(QWidget*, const QString& label,
                                                     const QString& cancelText, qint64 maximum)
{
    // The text holds the cancel text and the maximum, for example "Cancel 100".
    record(QStringLiteral("progress"), label, cancelText + QLatin1Char(' ') + QString::number(maximum));
    // cancelProgressAfter is read now, so a later change does not reach this box.
    return std::make_unique<ScriptedProgress>(&progressValues, cancelProgressAfter, &openProgress);
}

bool ScriptedPrompts::cancelProgress()
{
    if (openProgress.isEmpty())
        return false;
    // Only the newest open box is canceled.
    openProgress.constLast()->cancel();
    return true;
}

} // namespace sra::test
