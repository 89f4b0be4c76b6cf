#include "WRichTextFit.h"

#include <QFontInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <memory>

namespace {
// Rounding in the layout, not a text that runs over.
constexpr qreal tolerance = 0.5;
// Halvings of the scale range: closer than a pixel at any size a panel has.
constexpr int scaleSteps = 10;
const QChar ellipsis(0x2026);

QList<bool> wrapsToTry(WRichTextFit::Wrapping wrapping)
{
    switch (wrapping) {
    case WRichTextFit::Wrapping::None:
        return { false };
    case WRichTextFit::Wrapping::Words:
        return { true };
    case WRichTextFit::Wrapping::WordsAtMinimum:
        break;
    }
    return { false, true };
}
// The smallest size the document's own characters are drawn at: their
// font sizes shrink with it as much as the rest. The default font counts
// only for a text that has no characters of its own, so that a text set
// larger throughout may shrink as far as its own size allows.
qreal smallestPixelSize(const QTextDocument& document)
{
    qreal smallest = -1.0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().text().trimmed().isEmpty())
                continue;
            const QFont font = fragment.fragment().charFormat().font().resolve(document.defaultFont());
            const qreal size = QFontInfo(font).pixelSize();
            smallest = smallest < 0.0 ? size : std::min(smallest, size);
        }
    }
    return smallest < 0.0 ? QFontInfo(document.defaultFont()).pixelSize() : smallest;
}

} // namespace

WRichTextFit::WRichTextFit(const QFont& font, const QSizeF& room)
    : m_font(font)
    , m_room(room)
{
}

WRichTextFit::Result WRichTextFit::fit(const QString& html, const QFont& font, const QSizeF& room,
                                       qreal minimumPixelSize, Wrapping wrapping)
{
    Result result;
    result.text = html;
    if (html.isEmpty() || room.width() <= 0.0 || room.height() <= 0.0)
        return result;
    const WRichTextFit fitter(font, room);
    QTextDocument document;
    fitter.prepare(document, false);
    document.setHtml(html);
    const qreal minimumScale = std::min(1.0, minimumPixelSize / std::max<qreal>(1.0, smallestPixelSize(document)));
    for (const bool wraps : wrapsToTry(wrapping)) {
        fitter.prepare(document, wraps);
        document.setHtml(html);
        if (fitter.fitsAt(document, minimumScale, wraps)) {
            result.scale = fitter.largestFittingScale(document, minimumScale, wraps);
            result.wraps = wraps;
            return result;
        }
    }
    result.scale = minimumScale;
    result.text = fitter.elided(html, minimumScale);
    result.elided = true;
    return result;
}

// As a Text item sets up the document it draws rich text with.
void WRichTextFit::prepare(QTextDocument& document, bool wraps) const
{
    document.setDefaultFont(m_font);
    document.setDocumentMargin(0);
    QTextOption option;
    option.setWrapMode(wraps ? QTextOption::WordWrap : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    document.setDefaultTextOption(option);
}

bool WRichTextFit::fitsAt(QTextDocument& document, qreal scale, bool wraps) const
{
    const qreal width = m_room.width() / scale;
    const qreal height = m_room.height() / scale;
    document.setTextWidth(wraps ? width : -1.0);
    return document.idealWidth() <= width + tolerance && document.size().height() <= height + tolerance;
}

qreal WRichTextFit::largestFittingScale(QTextDocument& document, qreal minimumScale, bool wraps) const
{
    if (fitsAt(document, 1.0, wraps))
        return 1.0;
    qreal fitting = minimumScale;
    qreal tooLarge = 1.0;
    for (int step = 0; step < scaleSteps; ++step) {
        const qreal middle = (fitting + tooLarge) / 2.0;
        if (fitsAt(document, middle, wraps))
            fitting = middle;
        else
            tooLarge = middle;
    }
    return fitting;
}

// The longest start of the text that fits on one line with an ellipsis
// after it; the ellipsis takes the format of the character before it.
QString WRichTextFit::elided(const QString& html, qreal scale) const
{
    QTextDocument document;
    prepare(document, false);
    document.setHtml(html);
    const auto cutAt = [&](int kept) {
        std::unique_ptr<QTextDocument> pCut(document.clone());
        prepare(*pCut, false);
        QTextCursor cursor(pCut.get());
        cursor.setPosition(kept);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.insertText(QString(ellipsis));
        return pCut;
    };
    int fitting = 0;
    int tooMany = document.characterCount() - 1;
    while (tooMany - fitting > 1) {
        const int middle = (fitting + tooMany) / 2;
        if (fitsAt(*cutAt(middle), scale, false))
            fitting = middle;
        else
            tooMany = middle;
    }
    while (fitting > 0 && document.characterAt(fitting - 1).isSpace())
        --fitting;
    return cutAt(fitting)->toHtml();
}
