#ifndef WROOMSELECTION_H
#define WROOMSELECTION_H

#include "WPolygon.h"

#include <QColor>
#include <QMutex>
#include <QString>

// A room of a room-combiner group drawn over the floor plan, bound to the
// room's design node (HRCRoom). A press inside the outline asks the node to
// toggle the room in the selected combination; the outcome comes back from
// the node as the room's colour, the command to send and, for a refused
// join, the reason shown to the user. While the room is in a combination
// its item is filled with the combination's colour.
class WRoomSelection : public WPolygon
{
    Q_OBJECT
    Q_PROPERTY(float selectedOpacity READ selectedOpacity NOTIFY selectedOpacityChanged)
    Q_PROPERTY(float unselectedOpacity READ unselectedOpacity NOTIFY unselectedOpacityChanged)
    Q_PROPERTY(bool isSelected READ isSelected NOTIFY isSelectedChanged)

public:
    explicit WRoomSelection(QQuickItem* parent = nullptr);

    float selectedOpacity() const { return m_selectedOpacity; }
    float unselectedOpacity() const { return m_unselectedOpacity; }
    bool isSelected() const { return m_isSelected; }
    // The name of the colour last given for the room.
    const QString& colourName() const { return m_colour; }

    // Recolours the flat-colour fill of a child of the item's scene-graph
    // node, on the next repaint; nothing when there is no such fill.
    void applyFillColor(const QColor& colour, int nodeIndex, bool noUpdate) override;

    void attachQmlItem() override;
    bool parseWidgetProperty(const QString& name, const QString& value) override;
    void setState() override;
    void setChassis(HNode* pNode) override;
    bool hasToolTip() const override;
    void detach() override;

public slots:
    // A press at the point, in item coordinates; always taken.
    bool outputPressed(float x, float y) override;
    void onQueryResponseReady();
    void onUpdateRoomColor(const QString& colour, int room);
    void onSendMessage(const QString& command, int room);
    void onShowErrorDialog(const QString& message, int room);

signals:
    void selectedOpacityChanged();
    void unselectedOpacityChanged();
    void isSelectedChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* pOldNode, UpdatePaintNodeData* pData) override;

private:
    void applyColour(const QString& name);
    // Presses count only while the device is known to be online.
    bool isDeviceOnline() const;

    QString m_colour;
    QMutex m_colourMutex;
    bool m_isSelected = false;
    float m_selectedOpacity = 0.3f;
    float m_unselectedOpacity = 0.3f;
    QColor m_fillColour;
    int m_fillNodeIndex = -1;
};

#endif // WROOMSELECTION_H
