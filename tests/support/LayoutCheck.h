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
// reports a text that is cut (elided, truncated, running past its item) or
// drawn too small to read, anything drawn outside the window, and items of
// a group that cover one another. Items hidden by a clipping ancestor are
// not drawn and are not looked at.
class LayoutCheck
{
public:
    static constexpr qreal legiblePixelSize = 9.0;

    // The window the items must stay in, in scene coordinates.
    explicit LayoutCheck(const QRectF& window);

    // Texts, drawn items and clipping below the given item.
    void checkItems(QQuickItem* pRoot);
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
    void add(const QString& kind, const QString& what);

    QRectF m_window;
    QStringList m_faults;
};

} // namespace sra::test

#endif // LAYOUTCHECK_H
