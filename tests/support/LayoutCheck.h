#ifndef LAYOUTCHECK_H
#define LAYOUTCHECK_H

#include <QList>
#include <QPair>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

class QQuickItem;
class QWidget;

namespace sra::test {

// Looks at a screen as a user would: walks the items that are drawn and
// reports a text that is cut (elided, truncated, running past its item),
// drawn too small to read or wrapped inside a word, a value not on the line
// of its name, anything drawn outside the window, and items of a group that
// cover one another. Items hidden by a clipping ancestor are not drawn and
// are not looked at.
//
// A name and its value are two texts of one parent side by side: the second
// starts right of the first's end and their boxes share some height, so
// they were meant on one line. The value must start on the name's first
// line, and the name must not wrap beside it (its last words would stand
// under the value's line, read as the start of the next row).
class LayoutCheck
{
public:
    static constexpr qreal legiblePixelSize = 9.0;

    // The window the items must stay in, in scene coordinates.
    explicit LayoutCheck(const QRectF& window);

    // Texts, drawn items and clipping below the given item.
    void checkItems(QQuickItem* pRoot);
    // Whether the whole item is drawn: visible, inside the window and not
    // cut by a clipping ancestor.
    static bool showsWhole(const QQuickItem* pItem, const QRectF& window);
    // Drawn items of the group must not cover one another.
    void checkNoOverlap(const QList<QQuickItem*>& group, const QString& groupName);
    // A dialog of widgets: it fits the window's size, every child lies
    // inside it, and a label shows all of its text.
    void checkWidgets(QWidget* pDialog);

    const QStringList& faults() const { return m_faults; }
    // Only the faults of texts (cut or too small), for screens whose
    // texts are fitted elsewhere.
    QStringList textFaults() const;
    QStringList otherFaults() const;

    // The canvas sizes of a 6 in screen of 16:9, portrait and landscape, at
    // 72 and 96 dots per inch, named for a test table.
    static QList<QPair<const char*, QSize>> canvasSizes();
    // The faults one to a line, for a failure message.
    static QString report(const QStringList& faults);

    // An item named for a report: object name, class and text if any.
    static QString describe(const QQuickItem* pItem);

private:
    void walk(QQuickItem* pItem, const QRectF& clip);
    void checkText(QQuickItem* pItem);
    void checkWordBreaks(QQuickItem* pItem);
    void checkNamesAndValues(const QList<QQuickItem*>& texts);
    void checkNameAndValue(QQuickItem* pName, QQuickItem* pValue);
    void add(const QString& kind, const QString& what);

    QRectF m_window;
    QStringList m_faults;
    // The texts drawn, gathered by the walk for the name-and-value check.
    QList<QQuickItem*> m_texts;
};

} // namespace sra::test

#endif // LAYOUTCHECK_H
