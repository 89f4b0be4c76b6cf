#ifndef WITEMDRAWING_H
#define WITEMDRAWING_H

#include <QString>

class QQuickItem;

// Makes what draws a widget's item from the item's drawing component, once:
// a widget of a page not shown runs no script and makes no helper object
// until its page first shows.
class WItemDrawing
{
public:
    // Draws pItem unless it has been drawn; typeName names it in a warning.
    void drawOnce(QQuickItem* pItem, const QString& typeName);
    bool isDrawn() const { return m_drawn; }

private:
    bool m_drawn = false;
};

#endif // WITEMDRAWING_H
