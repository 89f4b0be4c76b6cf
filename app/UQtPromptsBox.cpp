#include "UQtPromptsBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {
// Runs of text longer than this get a break opportunity after each
// separator and at least every this many characters.
constexpr int longRun = 24;
const QChar zeroWidthSpace(0x200B);

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('-')
        || c == QLatin1Char('.') || c == QLatin1Char(':');
}

// A word that fits a line is left whole: the network addresses the
// program names (with a port, in brackets or ending a sentence) always do,
// so a line never ends inside one. A longer word may break after a
// separator and at least every longRun characters.
void appendBreakable(QString& result, QStringView word)
{
    if (word.size() <= longRun) {
        result += word;
        return;
    }
    int run = 0;
    for (const QChar c : word) {
        result += c;
        ++run;
        if (run >= longRun || (run > 1 && isSeparator(c))) {
            result += zeroWidthSpace;
            run = 0;
        }
    }
}
} // namespace

UQtPromptsBox::UQtPromptsBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                             QWidget* parent, Qt::WindowFlags flags)
    : QMessageBox(icon, title, breakable(text), buttons, parent, flags)
{
    setTextFormat(Qt::PlainText);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &UQtPromptsBox::unbreakCopiedText);
}

QString UQtPromptsBox::breakable(const QString& text)
{
    QString result;
    result.reserve(text.size() + text.size() / 8);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        appendBreakable(result, QStringView(text).mid(start, end - start));
        while (end < text.size() && text.at(end).isSpace())
            result += text.at(end++);
        start = end;
    }
    return result;
}

void UQtPromptsBox::showEvent(QShowEvent* event)
{
    // The base sizes the box for the screen, and again once its text is laid
    // out: the box is fitted to the window after each.
    QMessageBox::showEvent(event);
    placeOverWindow();
    QTimer::singleShot(0, this, &UQtPromptsBox::placeOverWindow);
}

void UQtPromptsBox::unbreakCopiedText()
{
    QClipboard* pClipboard = QGuiApplication::clipboard();
    QString copied = pClipboard->text();
    // Only text copied from this box: what another program copies is its own.
    if (copied.contains(zeroWidthSpace) && text().contains(copied))
        pClipboard->setText(copied.remove(zeroWidthSpace));
}

void UQtPromptsBox::placeOverWindow()
{
    const QWidget* pWindow = parentWidget() ? parentWidget()->window() : nullptr;
    if (!pWindow || !pWindow->isVisible())
        return;
    fitWithinWindow(pWindow);
    centreOver(pWindow);
}

void UQtPromptsBox::fitWithinWindow(const QWidget* pWindow)
{
    auto* pLabel = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!layout() || !pLabel || width() <= pWindow->width())
        return;
    pLabel->setWordWrap(true);
    layout()->activate();
    const int narrowest = layout()->totalMinimumSize().width();
    const int width = std::max(pWindow->width(), narrowest);
    if (width >= this->width())
        return;
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : this->height();
    setFixedSize(width, std::max(height, layout()->totalMinimumSize().height()));
}

void UQtPromptsBox::centreOver(const QWidget* pWindow)
{
    QRect box = frameGeometry();
    box.moveCenter(pWindow->frameGeometry().center());
    // Never off the screen, where the box could not be read or closed.
    if (const QScreen* pScreen = pWindow->screen()) {
        const QRect screen = pScreen->availableGeometry();
        box.moveLeft(std::max(screen.left(), std::min(box.left(), screen.right() - box.width() + 1)));
        box.moveTop(std::max(screen.top(), std::min(box.top(), screen.bottom() - box.height() + 1)));
    }
    move(box.topLeft());
}
