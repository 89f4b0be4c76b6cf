#ifndef CATTRIBUTES_H
#define CATTRIBUTES_H

#include <QString>
#include <QtGlobal>

class CControl;
class TTransform;

// The binding attributes of one panel control: which device parameter it
// addresses, how the value is shown, its range, which transform converts it
// and which control's transform it links to. Filled from the panel file's
// "attributes" block one key at a time; read by the transforms, the widgets
// and the protocols. Held by value in its control.
class CAttributes
{
public:
    CAttributes() = default;
    virtual ~CAttributes();

    // Applies one key of a "list" or "range" block. Unknown keys change
    // nothing; every key is accepted.
    bool setAttribute(const QString& blockType, const QString& key, const QString& value);
    // Precision = number of characters after the first "." of the format.
    void computePrecision();
    // Sets the precision and lets the owner's transform re-read it.
    void setPrecision(int precision);
    // Sets index2 and returns the previous value.
    int setIndex2(int index2);
    // The transform of the control whose id is the link, searched from the
    // root of the owner's control tree; null when there is none.
    TTransform* getLinkedTransform() const;

    CControl* owner() const { return m_pOwner; }
    void setOwner(CControl* pOwner) { m_pOwner = pOwner; }

    const QString& attributeType() const { return m_attributeType; }
    int index1() const { return m_index1; }
    int index2() const { return m_index2; }
    quint32 link() const { return m_link; }
    // The "set" value list, comma separated, as the transforms read it.
    const QString& set() const { return m_set; }
    const QString& format() const { return m_format; }
    // Name of the transform that converts the value ("strV", "bin8" ...).
    const QString& transform() const { return m_transform; }
    const QString& units() const { return m_units; }
    float minimum() const { return m_minimum; }
    float minLimit() const { return m_minLimit; }
    void setMinLimit(float limit) { m_minLimit = limit; }
    float maximum() const { return m_maximum; }
    float maxLimit() const { return m_maxLimit; }
    void setMaxLimit(float limit) { m_maxLimit = limit; }
    float step() const { return m_step; }
    int precision() const { return m_precision; }
    quint32 field() const { return m_field; }
    // The "struct" key: the command shape of the processor protocol.
    quint32 structType() const { return m_struct; }
    const QString& channelLabel() const { return m_channelLabel; }
    int cardPin() const { return m_cardPin; }
    const QString& callType() const { return m_callType; }
    bool enableEdit() const { return m_enableEdit; }
    bool actionSet() const { return m_actionSet; }
    bool actionReset() const { return m_actionReset; }
    bool doNotPoll() const { return m_doNotPoll; }

private:
    // "0x" followed by hexadecimal digits, or a decimal number.
    static quint32 toUnsigned(const QString& text);
    // The channel the bound node is asked about: index1 - 1.
    int channelBeforeIndex1() const;
    void applyChannelLabel(const QString& value);
    void applyCardPin(const QString& value);
    void applyAction(const QString& value);

    QString m_attributeType;
    int m_index1 = 0;
    int m_index2 = 0;
    quint32 m_link = 0;
    QString m_set;
    QString m_format;
    QString m_transform;
    QString m_units;
    float m_minimum = 0.0f;
    float m_minLimit = -40.0f;
    float m_maximum = 0.0f;
    float m_maxLimit = 0.0f;
    float m_step = 0.0f;
    int m_precision = 0;
    quint32 m_field = 0;
    quint32 m_struct = 0;
    QString m_channelLabel;
    int m_cardPin = -1;
    QString m_callType;
    bool m_enableEdit = true;
    CControl* m_pOwner = nullptr;
    bool m_actionSet = false;
    bool m_actionReset = false;
    bool m_doNotPoll = false;
};

#endif // CATTRIBUTES_H
