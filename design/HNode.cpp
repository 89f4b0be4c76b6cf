/*
 * Gives every design-tree node its shared behaviour: filling fields from Property attributes,
 * walking up through ancestors, keeping selection flags, and the leaf answers of the overridable
 * operations. parseProperty first tries the names that do not depend on the title, then hands the
 * property to the AMM, room-combiner or generic-block rules according to the title read so far.
 * Ranges are kept as "max,min" text keyed by property name. Where a leaf answers a search, it
 * matches only itself; a collection adds at most itself; a delete destroys the node, whose
 * destructor then takes it out of its parent's list.
 */
#include "HNode.h"

#include "HChassis.h"
#include "HCounterpartFinder.h"
#include "HMeterSlots.h"
#include "SraLog.h"
#include "UProxySettings.h"

#include <QDebug>
#include <QModelIndex>
#include <QRegularExpression>
#include <QXmlAttributes>

#include <algorithm>

namespace {

// Counts and numbers of the design file: a text that is not a 32-bit
// decimal integer counts as 0.
int decimal(const QString& text)
{
    // toInt answers 0 on any failure, overflow included: "12" gives 12, while "0x10" and
    // "3000000000" both give 0.
    return text.toInt(nullptr, 10);
}

// Titles must match exactly and in case.
bool isRoomCombinerTitle(const QString& title)
{
    return title == QLatin1String("Conference Room Router")
        || title == QLatin1String("General Purpose Room Combiner")
        || title == QLatin1String("Standard Room Combiner");
}

HChassis* nearestChassis(HNode* node)
{
    // The walk starts at the node itself, so a chassis finds itself.
    for (; node; node = node->parentNode()) {
        if (auto* chassis = qobject_cast<HChassis*>(node))
            return chassis;
    }
    return nullptr;
}

} // namespace

HNode::HNode() = default;

HNode::~HNode()
{
    // m_pParent is a QPointer, so it reads null once the parent is destroyed, and no call is then
    // made on a freed object.
    if (HNode* parent = m_pParent.data())
        parent->removeChild(this);
}

QString HNode::xmlAttribute(const QString& name, const QXmlAttributes& attributes)
{
    for (int i = 0; i < attributes.count(); ++i) {
        // The first attribute with that name wins, and the comparison is case-sensitive.
        if (attributes.localName(i) == name)
            return attributes.value(i);
    }
    return QString();
}

QString HNode::getAttribute(const QString& key) const
{
    // "category" comes from the virtual getCategory, so subclasses answer with their own category;
    // the other keys read fields directly.
    if (key == QLatin1String("category"))
        return getCategory();
    if (key == QLatin1String("id"))
        return m_id;
    if (key == QLatin1String("label"))
        return m_label;
    if (key == QLatin1String("title"))
        return m_title;
    if (key == QLatin1String("typenum"))
        return m_typenum;
    return QString();
}

QString HNode::getDeviceName() const
{
    for (const HNode* node = this; node; node = node->parentNode()) {
        // A node counts as a device only when DeviceFlag is set. The node itself is checked first.
        if (node->testFlags(DeviceFlag))
            return node->label();
    }
    return QStringLiteral("???");
}

HNode* HNode::topOfWalk()
{
    HNode* node = this;
    while (node->parentNode())
        node = node->parentNode();
    return node;
}

HChassis* HNode::findChassis()
{
    HChassis* chassis = nearestChassis(this);
    if (!chassis)
        qCWarning(lcDesign).noquote() << QStringLiteral("No chassis found in a parent search from ") + topOfWalk()->label();
    return chassis;
}

HNode* HNode::findChassisNode()
{
    HChassis* chassis = nearestChassis(this);
    if (!chassis)
        qCWarning(lcDesign).noquote() << QStringLiteral("No chassis node found in a parent search from ") + topOfWalk()->label();
    return chassis;
}

QString HNode::getLabel(int i) const
{
    return i >= 0 && i < m_inputLabels.size() ? m_inputLabels.at(i) : QString();
}

QString HNode::getPortLabel(int i) const
{
    // Out of range, this answers the literal "noPortLabel", whereas getLabel answers an empty
    // string.
    return i >= 0 && i < m_portLabels.size() ? m_portLabels.at(i) : QStringLiteral("noPortLabel");
}

QString HNode::lookupValue(const QString& name) const
{
    // QMap::value gives a null QString when the name was never stored.
    return m_ranges.value(name);
}

void HNode::storeProperty(const QString& name, const QXmlAttributes& attributes)
{
    // max="12" and min="-60" give "12,-60", and a missing attribute leaves its side empty, as in
    // ",-60". Storing a name again replaces its earlier text.
    m_ranges.insert(name, xmlAttribute(QStringLiteral("max"), attributes) + QLatin1Char(',')
                              + xmlAttribute(QStringLiteral("min"), attributes));
}

int HNode::getMeterNumber() const
{
    const HNode* parent = parentNode();
    if (!parent)
        return -1;
    // The parent's title identifies the device and this node's title the channel; a parentless
    // node answers -1.
    return HMeterSlots::meterNumber(parent->title(), m_title, m_portIndex);
}

QString HNode::getPcProxyIp() const
{
    // The user's proxy address lives with the other GWX proxy keys, where the
    // design reader and the QML bridge write it.
    const QString address = UProxySettings::value(QStringLiteral("gwxIp"), m_pcProxyIp).toString();
    // m_pcProxyIp is passed as the default value for the "gwxIp" key.
    qCDebug(lcDesign).noquote() << QStringLiteral("Getting Pc Proxy value: ") + address;
    return address;
}

bool HNode::substitutePhoneLabel(QString& text, bool prefixMode) const
{
    QString key;
    int start = 0;
    if (prefixMode) {
        // The caption up to its last blank names the substitution. Captions
        // come from the panel file, so the prefix is taken literally.
        const int lastBlank = text.lastIndexOf(QLatin1Char(' '));
        // The key is the text before the last blank, but only when that blank is not the first
        // character. "Mic 1" gives key "Mic", which is replaced at position 0. " x" or "Mic" uses
        // the whole text as the key.
        key = lastBlank >= 1 ? text.left(lastBlank) : text;
    } else {
        // Only the first match counts: "Phone3 Gain" gives key "Phone3" at 0, "Phone12" matches
        // only "Phone1", and "Phone9" does not match.
        static const QRegularExpression phone(QStringLiteral("Phone[1-8]"));
        const QRegularExpressionMatch match = phone.match(text);
        if (!match.hasMatch())
            return false;
        key = match.captured();
        start = match.capturedStart();
    }
    const QString replacement = (prefixMode ? m_prefixLabels : m_phoneLabels).value(key);
    // A missing or empty replacement leaves the text unchanged and answers false.
    if (replacement.isEmpty())
        return false;
    text.replace(start, key.size(), replacement);
    return true;
}

// --- Property parser ---

void HNode::parseProperty(const QXmlAttributes& attributes)
{
    const QString name = xmlAttribute(QStringLiteral("name"), attributes);
    const QString value = xmlAttribute(QStringLiteral("value"), attributes);
    // The title-dependent rules see the title as parsed so far.
    if (!parseNamedProperty(name, value)) {
        if (m_title.startsWith(QLatin1String("AMM")))
            parseAmmProperty(name, value);
        else if (isRoomCombinerTitle(m_title))
            parseRoomCombinerProperty(name, value, attributes);
        else
            parseBlockProperty(name, value, attributes);
    }
    // This runs whichever branch handled the name, so every node keeps its "inputLabel..." values
    // in file order.
    if (name.startsWith(QLatin1String("inputLabel")))
        m_inputLabels.append(value);
}

bool HNode::parseNamedProperty(const QString& name, const QString& value)
{
    // Answering true keeps the title-dependent rules from seeing these names.
    if (name == QLatin1String("title")) {
        m_title = value;
    } else if (name == QLatin1String("label")) {
        m_label = value;
    } else if (name == QLatin1String("scriptFile")) {
        m_scriptFile = value;
    } else if (name == QLatin1String("module")) {
        m_module = decimal(value);
    } else if (name == QLatin1String("channel")) {
        m_channel = decimal(value);
    } else if (name == QLatin1String("actionCount")) {
        // actionCount and controlCount are consumed even when the title fits no rule; the value is
        // then dropped. For example, "Virtual GPO 1" with actionCount "4" sets the count to 4.
        if (m_title.startsWith(QLatin1String("Virtual GPO")) || m_title.startsWith(QLatin1String("Logic Output"))) {
            m_virtualIoCount = decimal(value);
            m_countsSet = true;
        }
    } else if (name == QLatin1String("controlCount")) {
        if (m_title.startsWith(QLatin1String("Virtual GPI")) || m_title.startsWith(QLatin1String("Logic Input"))) {
            m_virtualIoCount = decimal(value);
            m_countsSet = true;
        } else if (m_title == QLatin1String("Logic")) {
            m_logicCount = decimal(value);
        }
    } else if (name == QLatin1String("index")) {
        // setIndex also marks the index as given, so sortNodes ranks this node by it instead of by
        // -1.
        setIndex(decimal(value));
    } else if (name == QLatin1String("nodeID")) {
        m_nodeID = decimal(value);
    } else {
        return false;
    }
    return true;
}

void HNode::parseAmmProperty(const QString& name, const QString& value)
{
    // For AMM titles, only channelCount is read; other names are ignored here.
    if (name == QLatin1String("channelCount")) {
        m_channelCount = decimal(value);
        m_countsSet = true;
    }
}

void HNode::parseRoomCombinerProperty(const QString& name, const QString& value, const QXmlAttributes& attributes)
{
    // The shared ranges apply to all three combiner titles, the router ranges and fields only to
    // "Conference Room Router". For example, "masterVolume" on a "Standard Room Combiner" is
    // dropped.
    static const QStringList sharedRanges = { QStringLiteral("bgmLevel"), QStringLiteral("inputLevel"),
                                              QStringLiteral("level") };
    static const QStringList routerRanges = { QStringLiteral("masterVolume"), QStringLiteral("micMixLevel"),
                                              QStringLiteral("programMixLevel"), QStringLiteral("preAecMicsLevel"),
                                              QStringLiteral("programLevel"), QStringLiteral("teleconLevel1") };
    const bool router = m_title == QLatin1String("Conference Room Router");
    if (name == QLatin1String("roomNumber")) {
        m_roomNumber = decimal(value);
    } else if (name == QLatin1String("rcGroupNumber")) {
        m_rcGroupNumber = decimal(value);
    } else if (sharedRanges.contains(name) || (router && routerRanges.contains(name))) {
        takeRange(name, attributes);
    } else if (router && name == QLatin1String("teleconInputs")) {
        m_teleconInputs = decimal(value);
    } else if (router && name == QLatin1String("micInputs")) {
        m_micInputs = decimal(value);
    } else if (router && name == QLatin1String("roomCombine")) {
        m_roomCombine = value;
    }
}

void HNode::parseBlockProperty(const QString& name, const QString& value, const QXmlAttributes& attributes)
{
    // A USB-titled block stores every "level..." property in the single max/min pair, so the last
    // one read wins. "low", "mid" and "high" go to the ranges map instead.
    if (name == QLatin1String("level")) {
        takeLevel(attributes);
    } else if (name == QLatin1String("low") || name == QLatin1String("mid") || name == QLatin1String("high")) {
        takeRange(name, attributes);
    } else if (m_title.startsWith(QLatin1String("USB")) && name.startsWith(QLatin1String("level"))) {
        takeLevel(attributes);
    } else if (m_title == QLatin1String("USB In") && name.startsWith(QLatin1String("outName"))) {
        m_portLabels.append(value);
    } else if (m_title == QLatin1String("USB Out") && name.startsWith(QLatin1String("label")) && name.size() == 6) {
        m_portLabels.append(value);
    }
}

void HNode::takeLevel(const QXmlAttributes& attributes)
{
    // A missing max or min attribute is stored as an empty string, and levelsSet is still set.
    m_levelMax = xmlAttribute(QStringLiteral("max"), attributes);
    m_levelMin = xmlAttribute(QStringLiteral("min"), attributes);
    m_levelsSet = true;
}

void HNode::takeRange(const QString& name, const QXmlAttributes& attributes)
{
    // levelsSet is set even when neither max nor min was present.
    storeProperty(name, attributes);
    m_levelsSet = true;
}

// --- Overridable operations: the leaf's behaviour ---

void HNode::parseAssign(const QXmlAttributes&, bool) {}

void HNode::setAttribute(const QString&, const QString&) {}

void HNode::onAttributeSet(const QString&) {}

bool HNode::completeParse()
{
    // Parsing ends by taking the parent's protocol; a parentless node keeps whatever setProtocol
    // gave it.
    if (HNode* parent = parentNode())
        m_pProtocol = parent->protocol();
    return true;
}

bool HNode::writeXml(QXmlStreamWriter&)
{
    return true;
}

void HNode::updateFrom(HNode*) {}

HNode* HNode::findByCategory(const QString& category)
{
    // The leaf searches match only this node and answer null otherwise.
    return getCategory() == category ? this : nullptr;
}

HNode* HNode::findById(int id)
{
    return m_nodeID == id ? this : nullptr;
}

HNode* HNode::findByCategoryAndId(const QString& category, int id)
{
    return getCategory() == category && m_nodeID == id ? this : nullptr;
}

HNode* HNode::findByAttribute(const QString& key, const QString& value)
{
    return getAttribute(key) == value ? this : nullptr;
}

HNode* HNode::findByCategoryAndAttribute(const QString& category, const QString& key, const QString& value)
{
    return getCategory() == category && getAttribute(key) == value ? this : nullptr;
}

bool HNode::removeChild(HNode*)
{
    return false;
}

bool HNode::deleteUnselected()
{
    // A selected node, or one with RemovableFlag cleared, survives. Nodes start with RemovableFlag
    // set. After a true answer the caller must not use the pointer.
    if (testFlags(SelectedFlag) || !testFlags(RemovableFlag))
        return false;
    delete this;
    return true;
}

void HNode::clearSelection()
{
    if (isSelected())
        setSelected(false);
}

bool HNode::deleteBySelection(bool selected)
{
    // A parentless node is never deleted here; any other node is deleted when its selection state
    // equals the argument.
    if (!parentNode() || isSelected() != selected)
        return false;
    delete this;
    return true;
}

void HNode::setSelected(bool selected)
{
    // A parentless node cannot be selected. Selecting also marks the parent with
    // ChildSelectedFlag, and deselecting does not clear that mark; clearChildSelected clears it.
    HNode* parent = parentNode();
    if (!parent)
        return;
    if (selected) {
        setFlags(SelectedFlag);
        parent->setFlags(ChildSelectedFlag);
    } else {
        clearFlags(SelectedFlag);
    }
}

bool HNode::isSelected() const
{
    return testFlags(SelectedFlag);
}

void HNode::clearMergeFlag(bool) {}

bool HNode::collectByCategory(const QString& category, QList<HNode*>* list)
{
    // A null list, or a node of another category, adds nothing and answers false.
    if (!list || getCategory() != category)
        return false;
    list->append(this);
    return true;
}

bool HNode::collectMainChassis(QList<HNode*>*)
{
    return false;
}

void HNode::sortNodes(QList<HNode*>* list)
{
    if (!list)
        return;
    // Null and unindexed nodes rank as -1, so they come first, and equal ranks keep their order:
    // indexes [2, none, 0] sort to [none, 0, 2].
    const auto sortIndex = [](const HNode* node) { return node && node->hasIndex() ? node->index() : -1; };
    std::stable_sort(list->begin(), list->end(),
                     [&](const HNode* a, const HNode* b) { return sortIndex(a) < sortIndex(b); });
}

bool HNode::collectByType(const QString& type, QList<HNode*>* list)
{
    return collectByCategory(type, list);
}

void HNode::connectInterface(QObject*) {}

void HNode::clearChildSelected()
{
    clearFlags(ChildSelectedFlag);
}

bool HNode::deleteUnprotected()
{
    // Unlike deleteUnselected, this deletes without checking any flags.
    delete this;
    return true;
}

void HNode::dump() {}

bool HNode::isConnected() const
{
    return false;
}

void HNode::clearList(QString&) {}

bool HNode::checkNode()
{
    return true;
}

void HNode::addChild(HNode* node)
{
    // The base node only logs the child; it keeps no list, and child() answers null.
    qCDebug(lcDesign).noquote() << QStringLiteral("Adding node: ") + (node ? node->label() : QString());
}

void HNode::moveToEnd(HNode*) {}

HNode* HNode::child(int) const
{
    return nullptr;
}

void HNode::childAdded(HNode*) {}

void HNode::updateRCGroupInfo(HChassis*, const QString&) {}

void HNode::registerRoomCombiner(HRCGroupInfo*) {}

void HNode::setRCGroupName(int, const QString&) {}

void HNode::buildRooms(HNodeFactory*, bool) {}

void HNode::clickRoomControl() {}

QString HNode::getColor(int) const
{
    return QStringLiteral("black");
}

int HNode::getRCState() const
{
    return 0;
}

void HNode::setRCState(int) {}

QStringList HNode::getRCGroupInfo() const
{
    return QStringList();
}

void HNode::getCombinedRoomNames(int, QStringList&) const {}

bool HNode::isQueryPending() const
{
    return false;
}

QString HNode::getQueryCommand()
{
    return QString();
}

void HNode::handleQueryResponse(const QString&) {}

QString HNode::getRoomNames() const
{
    return QString();
}

QString HNode::findProperty(const QString&) const
{
    return QString();
}

void HNode::setProtocol(PProtocol* protocol)
{
    m_pProtocol = protocol;
}

HNode* HNode::selectParent(HNode*, HNode* activeDevice)
{
    return activeDevice;
}

QString HNode::getChannelLabel(int) const
{
    return QString();
}

int HNode::getCardPin(int) const
{
    return -1;
}

QString HNode::getPlatform() const
{
    const HNode* parent = parentNode();
    // The platform comes from the nearest ancestor that answers one; a root without an override
    // answers empty.
    return parent ? parent->getPlatform() : QString();
}

QString HNode::counterpartKey(std::initializer_list<QString> parts)
{
    return HCounterpartFinder::key(parts);
}

QStringList HNode::counterpartKeys() const
{
    return HCounterpartFinder::nodeKeys(*this);
}

QStringList HNode::titledCounterpartKeys() const
{
    return HCounterpartFinder::titledKeys(*this);
}

QList<HNode::CounterpartSearch> HNode::counterpartSearches() const
{
    // The single default search uses this node's own keys with takeLast false.
    return { { counterpartKeys(), false } };
}

HNode* HNode::findCounterpart(HNode* otherTree)
{
    return HCounterpartFinder::find(*this, otherTree);
}

QString HNode::getCategory() const
{
    return QString();
}

void HNode::setParentNode(HNode* parent)
{
    // This only records the parent; it does not put the node in the parent's list.
    m_pParent = parent;
}

QModelIndex HNode::findModelItem(const QAbstractItemModel*) const
{
    return QModelIndex();
}

bool HNode::takeLists(QStringList&, QList<int>&) const
{
    return false;
}

bool HNode::takeLabels(QStringList&) const
{
    return false;
}

int HNode::getChannelCount() const
{
    return 0;
}

int HNode::indexOfLabel(const QString&) const
{
    return -1;
}
