/*
 * Turns the panel file's attribute keys into the fields of one control's binding, one key per
 * setAttribute call, and answers the questions that need the owner control. A placeholder channel
 * label or a negative card pin is resolved through the owner's bound design node. A precision
 * change reconfigures the owner's transform, and the link id is looked up from the root of the
 * owner's control tree. The owner must be set before a placeholder "channelLabel" or "cardPin" key
 * arrives, or that fallback changes nothing.
 */
#include "CAttributes.h"

#include "CControl.h"
#include "HNode.h"
#include "TTransform.h"
#include "UNumberText.h"

#include <climits>

CAttributes::~CAttributes() = default;

bool CAttributes::setAttribute(const QString& blockType, const QString& key, const QString& value)
{
    // Only the first block type seen is kept; later blocks leave it as it is.
    if (m_attributeType.isEmpty())
        m_attributeType = blockType;

    // Keys are compared exactly and case sensitively; a key that matches none falls through and
    // still returns true.
    if (key == "index1")
        m_index1 = UNumberText::toInt(value);
    else if (key == "index2")
        m_index2 = UNumberText::toInt(value);
    else if (key == "link")
        m_link = toUnsigned(value);
    else if (key == "set")
        m_set = value;
    else if (key == "format")
        m_format = value;
    else if (key == "units")
        m_units = value;
    else if (key == "minimum")
        m_minimum = UNumberText::toFloat(value);
    else if (key == "maximum")
        m_maximum = UNumberText::toFloat(value);
    else if (key == "step")
        m_step = UNumberText::toFloat(value);
    else if (key == "transform")
        m_transform = value;
    else if (key == "field")
        m_field = toUnsigned(value);
    else if (key == "struct")
        m_struct = toUnsigned(value);
    else if (key == "minLimit")
        m_minLimit = UNumberText::toFloat(value);
    else if (key == "maxLimit")
        m_maxLimit = UNumberText::toFloat(value);
    else if (key == "enableEdit")
        m_enableEdit = UNumberText::toUInt(value) != 0;
    else if (key == "channelLabel")
        applyChannelLabel(value);
    else if (key == "cardPin")
        applyCardPin(value);
    else if (key == "callType")
        m_callType = value;
    else if (key == "action")
        applyAction(value);
    else if (key == "doNotPoll")
        m_doNotPoll = UNumberText::toUInt(value) != 0;
    return true;
}

quint32 CAttributes::toUnsigned(const QString& text)
{
    // Only a lowercase "0x" prefix selects hexadecimal: "0x1F" parses "1F" in base 16 to 31, while
    // "31" parses in base 10.
    if (text.startsWith("0x"))
        return UNumberText::toUInt(text.mid(2), 16);
    return UNumberText::toUInt(text, 10);
}

int CAttributes::channelBeforeIndex1() const
{
    // index1 may be the lowest int; a channel below it means "none" as well.
    return m_index1 == INT_MIN ? INT_MIN : m_index1 - 1;
}

// A label of one character or none is a placeholder: the design node knows
// the channel's real label.
void CAttributes::applyChannelLabel(const QString& value)
{
    // A label longer than one character is kept as given. For "L" or "" with index1 = 3, the node
    // is asked for the label of channel 2.
    if (value.length() > 1) {
        m_channelLabel = value;
        return;
    }
    // With no owner or no bound node, the label keeps its previous value.
    if (HNode* pNode = m_pOwner ? m_pOwner->boundNode() : nullptr)
        m_channelLabel = pNode->getChannelLabel(channelBeforeIndex1());
}

// A negative pin means "the pin of the bound channel".
void CAttributes::applyCardPin(const QString& value)
{
    const int pin = UNumberText::toInt(value);
    // Pin 0 is a real pin; only a negative value asks the node, and without a node the pin stays
    // as it was.
    if (pin >= 0) {
        m_cardPin = pin;
        return;
    }
    if (HNode* pNode = m_pOwner ? m_pOwner->boundNode() : nullptr)
        m_cardPin = pNode->getCardPin(channelBeforeIndex1());
}

void CAttributes::applyAction(const QString& value)
{
    // Any other value changes nothing, and neither flag is ever cleared here.
    if (value == "SET")
        m_actionSet = true;
    else if (value == "RESET")
        m_actionReset = true;
}

void CAttributes::computePrecision()
{
    const int point = m_format.indexOf('.');
    // With format "0.00" the point is at 1 and the length is 4, so the precision is 2. With "12"
    // it is 0, and with "0." it is also 0.
    m_precision = point < 0 ? 0 : int(m_format.length()) - point - 1;
}

void CAttributes::setPrecision(int precision)
{
    m_precision = precision;
    // The transform is reconfigured after the new precision is stored, so it reads the new value.
    if (TTransform* pTransform = m_pOwner ? m_pOwner->transform() : nullptr)
        pTransform->configure();
}

int CAttributes::setIndex2(int index2)
{
    const int previous = m_index2;
    m_index2 = index2;
    return previous;
}

TTransform* CAttributes::getLinkedTransform() const
{
    // A link of 0 means no linked control.
    if (!m_pOwner || m_link == 0)
        return nullptr;
    CControl* pLinked = m_pOwner->getRoot()->findControlById(m_link);
    return pLinked ? pLinked->transform() : nullptr;
}
