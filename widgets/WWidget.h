#ifndef WWIDGET_H
#define WWIDGET_H

#include "CControlWidget.h"
#include "WItemDrawing.h"
#include "WItemPlacement.h"
#include "WSendGuard.h"

#include <QPointer>
#include <QRectF>
#include <QScopedValueRollback>
#include <QString>
#include <QVariant>

class CAttributes;
class CControl;
class GwxModelRepository;
class HChassis;
class HNode;
class MModelServices;
class PProtocol;
class TTransform;

// Base of every panel widget: the logic half of one visual element of a
// control. It is declared inside its QML file as the child named "widget"
// and drives that file's root item (its QML item) only through named
// properties; the item calls back into the widget's slots.
//
// Every widget sends through sendToDevice, and one echo guard (WSendGuard)
// decides: while a value from the device is written into the item, sending
// is disabled (showDeviceValue, receivingFromDevice); while a value handed
// over by the linked widget is applied, nothing is sent and nothing is passed
// on, so a value never travels back to where it came from. A changed value
// reaches the linked widgets one way: passToLinkedWidget walks the ring of
// links, and each widget shows it (showLinkedValue) with its guard on.
//
// Nothing it points to is owned; the pointers are guarded because the
// design tree, the protocols and the transforms may go before the item.
class WWidget : public CControlWidget
{
    Q_OBJECT

public:
    // True while the widget's page is not shown (see WItemPlacement).
    static constexpr const char* pageHiddenProperty = WItemPlacement::pageHiddenProperty;
    // The item's component property that makes what draws it.
    static constexpr char drawingProperty[] = "drawing";

    explicit WWidget(QQuickItem* parent = nullptr);
    ~WWidget() override;

    // Called by the factory once the QML item is set; subclasses push their
    // first property values here.
    virtual void attachQmlItem();
    virtual void destroy();
    void setAttributes(CAttributes* pAttributes) override;
    void updateValue() override;
    void setRootItem(QQuickItem* pItem) override;
    virtual void saveWidget();
    bool parseWidgetProperty(const QString& name, const QString& value) override;
    // Multiplies y and height by the factor, and x and width by it (scaleX)
    // or divides them by it; a factor that is not a finite positive number
    // is ignored.
    void scale(float factor, bool scaleX) override;
    void moveBy(const QPointF& delta) override;
    virtual void setGeometry(const QRectF& rect);
    virtual void resize(const QSizeF& size);
    // The transform has a new reply; show it.
    virtual void setState();
    virtual void setText(const QString& text);
    virtual void setFillColor(const QString& colour);
    void setChildControl(CControl* pControl) override;
    void setControl(CControl* pControl) override;
    void setChassis(HNode* pNode) override;
    void setTransform(TTransform* pTransform) override;
    void setItemVisible(bool visible) override;
    QRectF getRect() const override;
    void setLinkTarget(CControl* pTarget) override;
    bool isType(const QString& type) const override;
    virtual void receiveCommand(const QString& command);
    virtual bool acceptDrop(HNode* pNode, const QString& propertyName);
    virtual CControl* childControl() const;
    bool hasProperties() const override;
    void showProperties(CAttributes* pAttributes) override;
    bool hasToolTip() const override;
    void dump() const override;
    virtual void setModel(MModelServices* pModel);
    void detach() override;
    // The linked widget pSource changed the value they share: this widget
    // shows it and hands it on along the ring (see passToLinkedWidget).
    void linkValue(WWidget* pSource);

    // The QML item.
    void setWidget(QObject* pItem);
    // Makes what draws the item from its "drawing" component, once: for a
    // widget of a panel page, the first time the page shows.
    void drawItem();
    bool isDrawn() const { return m_drawing.isDrawn(); }
    QObject* qmlItem() const override;
    void setType(const QString& type) override;
    QString type() const override { return m_typeName; }
    // Every widget of this system is a WWidget; anything else unlinks.
    void setLinkedWidget(CControlWidget* pWidget) override;
    WWidget* linkedWidget() const;
    // Replaces the previous protocol; its online-state signal reaches
    // onOnlineStateChanged once however often the widget is bound.
    void setProtocol(PProtocol* pProtocol) override;

    CControl* control() const;
    HNode* boundNode() const;
    TTransform* transform() const;
    PProtocol* protocol() const;
    // The owning control's model and attributes; null without a control.
    MModelServices* getModel() const;
    CAttributes* getAttributes() const;

    int id() const override { return m_id; }
    int link() const override { return m_link; }
    double xfract() const { return m_xfract; }
    double yfract() const { return m_yfract; }
    double widthfract() const { return m_widthfract; }
    double heightfract() const { return m_heightfract; }
    bool isSendEnabled() const { return m_sendGuard.isSendEnabled(); }
    bool isApplyingLinkedValue() const { return m_sendGuard.isApplyingLinkedValue(); }

    // The QML property bridge; without an item it does nothing and reads
    // empty values. A property the item does not declare is not written.
    void setQmlProperty(const char* name, const QVariant& value) override;
    QVariant getQmlProperty(const char* name) const;
    // A colour name or "#rrggbb"-style text; a text that is no colour is
    // not written.
    void setQmlColor(const char* name, const QString& text);
    QString getItemText() const;
    void setItemRect(const QRectF& rect);
    QRectF getItemRect() const;

    // The shared key handlers; each answers whether it took the key.
    bool processRect(const QString& name, const QString& value);
    // Sets "x", "y", "width" or "height" of the item.
    void setItemGeometry(const char* key, double value);
    bool processLink(const QString& name, const QString& value);
    bool processFraction(const QString& name, const QString& value);

    // The design node of the transform, the device it belongs to (found
    // once, then kept) and whether that is a GWX amplifier.
    HNode* getTransformNode() const;
    HChassis* getChassis();
    bool isGwxChassis();
    // The meters' view of a node: its I/O index (-1 without a node), whether
    // it is an input or an output card (a block is neither), and the meter
    // feed of a GWX device (null without a chassis).
    int getMeterNodeIndex(HNode* pNode) const;
    bool isMeterInput(HNode* pNode) const;
    bool isMeterOutput(HNode* pNode) const;
    GwxModelRepository* getGwxModelRepository(HChassis* pChassis) const;

    // The bound node's name, led by its parent's name and, for a tone
    // control, followed by the band the control's name picks.
    QString buildToolTip() const override;

public slots:
    virtual void onOnlineStateChanged(bool online);
    void outputValue(int value);
    void outputChecked(bool state);
    void outputCurrentIndex(int index);
    void outputCurrentText(const QString& text);
    void onTextChanged();
    // Empty unless the pointer hovers.
    virtual QString getToolTip(bool hover) const;

protected:
    // Writes a value that came from the device into the item; whatever the
    // item sends back meanwhile is not sent to the device.
    void showDeviceValue(const char* name, const QVariant& value);
    // Disables sending until the returned scope ends: what the item reports
    // while a value the user did not make (the device's, the design's) is
    // written into it is not sent back.
    [[nodiscard]] QScopedValueRollback<bool> receivingFromDevice();
    // The echo guard: true unless a device value or a linked value is being
    // applied, or there is no protocol or transform to send through, or the
    // transform lacks the attributes the widget sends with.
    bool canSend() const;
    // True while a value from the device or the linked widget is written
    // into the item: what the item reports meanwhile is that value coming
    // back, not the user's.
    bool isEcho() const;
    // For a widget whose commands need the transform's attributes: without
    // them nothing is sent.
    void sendOnlyWithAttributes();
    // Marks a value handed over by the linked widget as being applied until
    // the returned scope ends: it is neither sent nor passed on.
    [[nodiscard]] QScopedValueRollback<bool> receivingLinkedValue();
    // The one way a widget sends: the transform's value through the
    // protocol when canSend allows; true when it went out.
    bool sendToDevice();
    // Hands the shared value to the linked widget and on along the ring of
    // links; a widget applying a linked value passes nothing on.
    void passToLinkedWidget();
    // Shows the value the linked widget handed over, read from the shared
    // transform, with the echo guard on; false when there is none to show,
    // which ends the ring here. The base shows nothing.
    virtual bool showLinkedValue();
    // Connects the transform's replies to setState, once.
    void followTransformReplies();
    // The item has just been drawn, the first time; the base does nothing.
    virtual void itemDrawn();

    QPointer<QObject> m_pWidget;
    QString m_typeName;
    double m_xfract = 0.0;
    double m_yfract = 0.0;
    double m_widthfract = 1.0;
    double m_heightfract = 1.0;
    qint32 m_id = 0;
    qint32 m_link = 0;
    // A fader's label is marked as one once.
    bool m_markedSliderLabel = false;
    QPointer<WWidget> m_pLinkedWidget;
    QPointer<TTransform> m_pTransform;
    QPointer<PProtocol> m_pProtocol;
    QPointer<HNode> m_pBoundNode;
    QPointer<CControl> m_pControl;
    QPointer<HChassis> m_pChassis;

private:
    // Reads the file's keys straight into the fields above.
    friend class WWidgetPropertyReader;

    // Each widget of the ring from pFirst on shows the shared value, until
    // the ring comes back to the source or to a widget it reached already,
    // or a widget has nothing to show.
    static void handOnLinkedValue(const WWidget* pSource, WWidget* pFirst);

    // The echo guard, changed only through the scopes above.
    WSendGuard m_sendGuard;
    bool m_sendNeedsAttributes = false;
    // The item is drawn once, the first time its page shows.
    WItemDrawing m_drawing;
    // Places the item and reads and writes its properties.
    WItemPlacement m_placement;
};

#endif // WWIDGET_H
