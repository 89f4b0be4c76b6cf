#ifndef TTRANSFORM_H
#define TTRANSFORM_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class CAttributes;
class HNode;

// The codec between one device parameter and the widgets of the controls
// bound to it. It holds the data value (set by the widgets, sent by the
// protocol) and the reply value (stored by the protocol, shown by the
// widgets), each in the member's own form; the members convert between the
// device's texts and the widgets' numbers, indices and texts.
//
// Getters answer through an out-parameter and leave it unchanged when the
// member has no such value. The base class does nothing.
//
// A transform may be shared by several controls: the use count says how
// many hold it, and it turns inactive when the last one lets go.
class TTransform : public QObject
{
    Q_OBJECT

public:
    explicit TTransform(QObject* pParent = nullptr);
    ~TTransform() override;

    // Re-reads the member's settings from the attributes.
    virtual void configure();
    virtual void setDataInt(int value);
    virtual void setDataFloat(float value);
    virtual void setData(quint8 value);
    virtual void setDataText(const QString& text);
    virtual void setReplyText(const QString& text);
    virtual void getDataInt(int& value) const;
    virtual void getDataFloat(float& value) const;
    virtual void getData(quint8& value) const;
    virtual void getDataText(QString& text) const;
    virtual void getReplyInt(int& value) const;
    virtual void getReplyFloat(float& value) const;
    virtual void getReply(quint8& value) const;
    virtual void getReplyText(QString& text) const;
    // A reply that carries no value (the protocol's failure marker).
    virtual void setReplyValue(const QString& text);
    virtual QString getDisplayText() const;
    virtual void setDisplayValue(float value);
    // True when the control is due for a poll on this tick.
    virtual bool pollTick();
    // True when the next pollTick will say the control is due.
    bool pollDueNext() const { return m_pollCountdown <= 1; }
    // Text that the design node wants sent for this parameter.
    virtual QString getNodeText();
    virtual bool hasData() const;
    virtual QString typeName() const;

    CAttributes* attributes() const { return m_pAttributes; }
    void setAttributes(CAttributes* pAttributes) { m_pAttributes = pAttributes; }
    // The design node the transform stands for; null once it is destroyed.
    HNode* node() const;
    void setNode(HNode* pNode);

    // The own index when set (>= 0), else the attributes'. Without
    // attributes an unset index reads as -1.
    int getIndex1() const;
    int getIndex2() const;
    int getAltIndex1() const;
    int getAltIndex2() const;
    void setIndices(int index1, int index2, bool flag);
    bool indexFlag() const { return m_indexFlag; }
    void setAltIndex1(int index) { m_altIndex1 = index; }
    void setAltIndex2(int index) { m_altIndex2 = index; }
    // The index pair that the last reply carried.
    int replyIndex1() const { return m_replyIndex1; }
    int replyIndex2() const { return m_replyIndex2; }
    void setReplyIndices(int index1, int index2);

    // Poll every n-th tick from the next one on.
    void setPollDivider(int divider);
    int pollDivider() const { return m_pollDivider; }

    // Mode 0 finds the partner through the attributes' link and makes this
    // transform the partner's head link; mode 1 points the partner at the
    // head of the chain. Run over every transform, mode 0 then mode 1.
    void link(int mode);
    TTransform* partner() const { return m_pPartner.data(); }
    // Back link towards the chain head; a head links to itself.
    TTransform* headLink() const;

    int useCount() const { return m_useCount; }
    bool isActive() const { return m_active; }
    // One more control holds the transform; it is active again.
    void retain();
    // One control lets go; true when that was the last, which leaves the
    // transform inactive.
    bool release();

    // The attribute records of the controls that keep a pointer to this
    // transform, counted or not (a control taken out of its panel stays a
    // holder). The transform is freed only when the last holder lets go.
    void addHolder(CAttributes* pAttributes);
    // Forgets the holder; a transform that read the holder's attributes
    // reads the most recently added remaining holder's from now on (or none).
    // True when no holder is left.
    bool removeHolder(CAttributes* pAttributes);
    const QList<CAttributes*>& holders() const { return m_holders; }

    // Fields of the meter requests, written by the meter widgets.
    const QString& channelName() const { return m_channelName; }
    void setChannelName(const QString& name) { m_channelName = name; }
    int cardPin() const { return m_cardPin; }
    void setCardPin(int pin) { m_cardPin = pin; }
    int indexOffset() const { return m_indexOffset; }
    void setIndexOffset(int offset) { m_indexOffset = offset; }

signals:
    void replyValueReady();

protected:
    // The fields of the "set" attribute up to the first empty one, at most
    // the given number: the members with fixed tables read no further.
    QStringList leadingSetFields(int maxCount) const;

private:
    // The own index when set, else the attributes' one.
    int ownOrAttribute(int own, int (CAttributes::*read)() const) const;
    // Follows the head links from this transform. A chain that loops back
    // has no head: this transform becomes one, so the loop is broken.
    TTransform* findChainHead();

    CAttributes* m_pAttributes = nullptr;
    QPointer<HNode> m_pNode;
    QPointer<TTransform> m_pPartner;
    QPointer<TTransform> m_pHeadLink;
    int m_index1 = -1;
    int m_index2 = -1;
    bool m_indexFlag = false;
    int m_pollCountdown = 0;
    int m_pollDivider = 4;
    int m_replyIndex1 = -1;
    int m_replyIndex2 = -1;
    int m_altIndex1 = -1;
    int m_altIndex2 = -1;
    int m_useCount = 0;
    QString m_channelName;
    int m_cardPin = -1;
    int m_indexOffset = 0;
    bool m_active = true;
    QList<CAttributes*> m_holders;
};

#endif // TTRANSFORM_H
