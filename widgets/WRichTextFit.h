#ifndef WRICHTEXTFIT_H
#define WRICHTEXTFIT_H

#include <QFont>
#include <QSizeF>
#include <QString>

class QTextDocument;

// Fits rich text (inline styles, whole documents) into a room, laid out as a
// Text item lays it out. A Text fits and elides only its light markup, so
// rich text is fitted here instead: it is drawn scaled down, to no less than
// the minimum pixel size, and only below that cut at the end with an
// ellipsis that keeps the style of the text it follows. Its own sizes shrink
// with it, since the whole text is scaled.
class WRichTextFit
{
public:
    enum class Wrapping
    {
        // One line, shrunk, then elided.
        None,
        // Lines broken at word boundaries at any size.
        Words,
        // One line down to the minimum size; lines broken at word
        // boundaries only when one line does not fit there.
        WordsAtMinimum
    };

    struct Result
    {
        // The scale to draw the text at, with the room divided by it.
        qreal scale = 1.0;
        // The text to draw: the one given, or its elided copy.
        QString text;
        bool wraps = false;
        bool elided = false;
    };

    static Result fit(const QString& html, const QFont& font, const QSizeF& room, qreal minimumPixelSize,
                      Wrapping wrapping);

private:
    WRichTextFit(const QFont& font, const QSizeF& room);

    void prepare(QTextDocument& document, bool wraps) const;
    bool fitsAt(QTextDocument& document, qreal scale, bool wraps) const;
    // The largest scale from the minimum up to 1 at which the text fits.
    qreal largestFittingScale(QTextDocument& document, qreal minimumScale, bool wraps) const;
    QString elided(const QString& html, qreal scale) const;

    QFont m_font;
    QSizeF m_room;
};

#endif // WRICHTEXTFIT_H
