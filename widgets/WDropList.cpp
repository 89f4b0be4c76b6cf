/*
 * Drop-down list widget that holds labels (m_items) and the values sent for them (m_values) as two
 * parallel lists; only their common length counts as entries. Panel properties fill the lists from
 * a comma list, a file beside the panel, the bound node's labels, its siblings or group members,
 * or replace the values alone. Each such property ends by trimming both lists to the same length.
 * Picking from the popup sends the entry's value through the transform, and a device reply is
 * mapped back to an entry and shown. The popup is held while open and released on selection, on a
 * new popup, on detach and on destruction.
 */
#include "WDropList.h"

#include "HGroup.h"
#include "HParameterSetList.h"
#include "SraLog.h"
#include "TTransform.h"
#include "VModeManager.h"
#include "WDelegate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QScopedValueRollback>
#include <QTextStream>

namespace {

const QString kItemAndIndexes = QStringLiteral("ItemAndIndexes");

// Decimal only; text that is not a number reads as 0.
int fileInt(const QString& value)
{
    return value.toInt(nullptr, 10);
}

// A plain name of a file beside the panel file: nothing that could reach
// another folder.
bool isPlainFileName(const QString& name)
{
    // A name with a separator, "..", or an absolute form is refused, so only the panel's own
    // folder is reachable.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1String("..")) && !QDir::isAbsolutePath(name);
}

// The folder of the panel file being read, with its final '/'.
QString panelFolder()
{
    const QString path = WDelegate::instance()->panelPath();
    // "/a/b/p.panel" gives "/a/b/"; a path without '/' gives an empty folder, read later as the
    // current folder.
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

WDropList::WDropList(QQuickItem* parent)
    : WWidget(parent)
{
}

WDropList::~WDropList()
{
    // Releasing the popup disconnects it, so it cannot call back into a list being destroyed.
    releasePopup();
}

bool WDropList::isParameterSetList() const
{
    return qobject_cast<HParameterSetList*>(boundNode()) != nullptr;
}

int WDropList::entryCount() const
{
    // The shorter list sets the count: 3 values and 5 items make 3 entries.
    return static_cast<int>(qMin(m_values.size(), m_items.size()));
}

void WDropList::clearEntries()
{
    m_values.clear();
    m_items.clear();
}

void WDropList::trimToCommonLength()
{
    const int count = entryCount();
    m_values.resize(count);
    m_items.resize(count);
}

void WDropList::setAttributes(CAttributes* pAttributes)
{
    // A positive index1ForQuery sets the transform's indices to (2, 0) once attributes arrive.
    if (pAttributes && transform() && m_index1ForQuery > 0)
        transform()->setIndices(2, 0, false);
}

void WDropList::setTransform(TTransform* pTransform)
{
    WWidget::setTransform(pTransform);
    // The base class stores the transform first; following its replies needs it set.
    followTransformReplies();
}

void WDropList::detach()
{
    releasePopup();
    WWidget::detach();
}

bool WDropList::parseWidgetProperty(const QString& name, const QString& value)
{
    // The shared keys first: geometry, link, fractions and the title.
    if (!m_pWidget)
        return false;
    // The base class keys come first; a key it accepts skips the trim below.
    if (WWidget::parseWidgetProperty(name, value))
        return true;
    if (name == QLatin1String("msg")) {
        setFromCommaList(value);
    } else if (name == QLatin1String("file")) {
        readListFile(value);
    } else if (name == QLatin1String("node")) {
        takeNodeLists(value);
    } else if (name == QLatin1String("group")) {
        takeGroupMembers();
    } else if (name == QLatin1String("index")) {
        replaceValues(value);
    } else if (name == QLatin1String("item")) {
        QStringList labels;
        if (boundNode()) {
            clearEntries();
            // The entries are cleared only when a node is bound; its labels are valued from 1 and
            // stop at the first empty one.
            if (boundNode()->takeLabels(labels))
                setFromLabels(labels, 1, true);
        }
    } else if (name == QLatin1String("hasBorder")) {
        setQmlProperty("hasBorder", fileInt(value));
    } else if (name == QLatin1String("align")) {
        const QString align = value.toLower();
        // Qt alignment flags: center is 4, right 2, and anything else left 1.
        setQmlProperty("horizontalAlignment",
                       align == QLatin1String("center") ? 4 : align == QLatin1String("right") ? 2 : 1);
    } else if (name == QLatin1String("index1ForQuery")) {
        m_index1ForQuery = fileInt(value);
    } else if (name == QLatin1String("sourceList")) {
        QStringList labels;
        if (boundNode() && boundNode()->takeLabels(labels)) {
            clearEntries();
            // Unlike "item", every label is kept, valued from 0, and nothing is cleared when the
            // node gives no labels.
            setFromLabels(labels, 0, false);
        }
    } else {
        return false;
    }
    // Keys that set only one list, such as "index", still end with equal lengths.
    trimToCommonLength();
    return true;
}

void WDropList::setFromCommaList(const QString& text)
{
    clearEntries();
    // "A,B,,C" gives A=1 and B=2; the empty label ends the list.
    setFromLabels(text.split(QLatin1Char(',')), 1, true);
}

// Entry k has label k and value firstValue + k.
void WDropList::setFromLabels(const QStringList& labels, int firstValue, bool stopAtEmpty)
{
    for (const QString& label : labels) {
        if (stopAtEmpty && label.isEmpty())
            break;
        // The value follows the current item count, so labels appended to existing entries keep
        // counting on.
        m_values.append(firstValue + static_cast<int>(m_items.size()));
        m_items.append(label);
    }
}

// The file comes from the panel package, which may have been received
// from anywhere: only a plain name in the panel's own folder is read, and
// only up to the size bounds.
void WDropList::readListFile(const QString& fileName)
{
    clearEntries();
    if (!isPlainFileName(fileName)) {
        qCWarning(lcWidgets).noquote() << "WDropList: the list file" << fileName
                                       << "is not a plain file name beside the panel; the list stays empty";
        return;
    }
    const QString folder = panelFolder();
    const QFileInfo info(folder + fileName);
    // An empty folder means the current one, so the comparison still has a folder to resolve.
    const QString canonicalFolder = QFileInfo(folder.isEmpty() ? QStringLiteral(".") : folder).canonicalFilePath();
    // The file's resolved folder must equal the panel's resolved folder, so a link that resolves
    // elsewhere is refused.
    if (!info.isFile() || info.canonicalPath() != canonicalFolder) {
        qCWarning(lcWidgets).noquote() << "WDropList: cannot open the list file" << info.filePath();
        return;
    }
    if (info.size() > MaxListFileBytes) {
        qCWarning(lcWidgets).noquote() << "WDropList: the list file" << info.filePath() << "is larger than"
                                       << MaxListFileBytes << "bytes; the list stays empty";
        return;
    }
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCWarning(lcWidgets).noquote() << "WDropList: cannot open the list file" << info.filePath();
        return;
    }
    QStringList lines;
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        // Exactly MaxListFileLines lines are read; one more empties the whole list, since it was
        // cleared at the start.
        if (lines.size() >= MaxListFileLines) {
            qCWarning(lcWidgets).noquote() << "WDropList: the list file" << info.filePath() << "has more than"
                                           << MaxListFileLines << "lines; the list stays empty";
            return;
        }
        lines.append(stream.readLine());
    }
    // Every line is kept, even an empty one, valued from 1.
    setFromLabels(lines, 1, false);
}

void WDropList::takeNodeLists(const QString& kind)
{
    HNode* pNode = boundNode();
    if (!pNode)
        return;
    // Any kind other than "ItemAndIndexes" takes the siblings instead.
    if (kind != kItemAndIndexes) {
        takeSiblings();
        return;
    }
    QStringList names;
    QList<int> ids;
    if (!pNode->takeLists(names, ids))
        return;
    // Names and ids come from the node as they are; the trim afterwards evens their lengths.
    m_items = names;
    m_values = ids;
}

// The bound node's siblings of its category that have an index, in index
// order.
void WDropList::takeSiblings()
{
    HNode* pParent = boundNode()->parentNode();
    QList<HNode*> nodes;
    // Without a parent or a match nothing changes, and the old entries stay.
    if (!pParent || !pParent->collectByCategory(boundNode()->getCategory(), &nodes))
        return;
    pParent->sortNodes(&nodes);
    clearEntries();
    for (const HNode* pNode : std::as_const(nodes)) {
        // Siblings without an index have no value to send and are skipped.
        if (!pNode->hasIndex())
            continue;
        m_items.append(pNode->label());
        m_values.append(pNode->index());
    }
}

// The members, valued from 1; the group takes the name of the node it
// stands for.
void WDropList::takeGroupMembers()
{
    auto* pGroup = qobject_cast<HGroup*>(boundNode());
    if (!pGroup)
        return;
    m_values.clear();
    const QStringList& members = pGroup->targetValues();
    for (int k = 0; k < members.size(); ++k) {
        m_items.append(members.at(k));
        m_values.append(k + 1);
    }
    HNode* pParent = pGroup->parentNode();
    // The group is renamed after the node with its target id under the same parent, when that node
    // exists.
    if (HNode* pTarget = pParent ? pParent->findById(pGroup->targetId()) : nullptr)
        pGroup->setLabel(pTarget->label());
}

// Values counted from 0 are moved to count from 1.
void WDropList::replaceValues(const QString& text)
{
    m_values.clear();
    bool fromZero = false;
    for (const QString& part : text.split(QLatin1Char(','))) {
        m_values.append(fileInt(part));
        // One 0 anywhere shifts all values: "0,1,2" becomes 1,2,3.
        fromZero = fromZero || m_values.last() == 0;
    }
    if (fromZero) {
        for (int& value : m_values)
            ++value;
    }
}

void WDropList::popupList(QObject* pPopup)
{
    // Any earlier popup goes first, so only one is ever connected.
    releasePopup();
    m_popup = pPopup;
    if (!pPopup)
        return;
    if (VModeManager::exists()) {
        VModeManager* pManager = VModeManager::instance();
        pManager->setModalObject(pPopup);
        auto* pCanvas = qobject_cast<QQuickItem*>(pManager->canvasObject());
        // Under the canvas the popup is drawn above the panel's other items.
        if (auto* pItem = qobject_cast<QQuickItem*>(pPopup); pItem && pCanvas)
            pItem->setParentItem(pCanvas);
    }
    // String-based connect, since the popup's listClick is only known at run time.
    connect(pPopup, SIGNAL(listClick(int)), this, SLOT(listSelect(int)));
    pPopup->setProperty("model", m_items);
    // Model and index are set after connecting, so the popup opens on the current entry.
    pPopup->setProperty("index", m_currentIndex);
}

void WDropList::listSelect(int index)
{
    // An index outside the entries changes nothing but still closes the popup.
    if (m_pWidget && index >= 0 && index < entryCount()) {
        outputCurrentIndex(index);
        setQmlProperty("currentText", m_items.at(index));
        setQmlProperty("currentIndex", index);
    }
    releasePopup();
}

void WDropList::releasePopup()
{
    QObject* pPopup = m_popup;
    // The member is cleared first, so a call arriving during the release finds no popup.
    m_popup.clear();
    if (!pPopup)
        return;
    disconnect(pPopup, nullptr, this, nullptr);
    // The modal slot is freed only if it still holds this popup.
    if (VModeManager::exists() && VModeManager::instance()->modalObject() == pPopup)
        VModeManager::instance()->setModalObject(nullptr);
    // Deleted later because this often runs inside the popup's own listClick signal.
    pPopup->deleteLater();
}

// A parameter-set list sends the shown set again: recalling it restores
// what was changed since.
void WDropList::outputCurrentIndex(int index)
{
    if (!m_pWidget)
        return;
    // Choosing the shown entry again sends nothing, except on a parameter-set list.
    if (index == m_currentIndex && !isParameterSetList())
        return;
    if (index < 0 || index >= entryCount())
        return;
    // The choice is kept even when nothing can be sent.
    m_currentIndex = index;
    if (!canSend())
        return;
    // A parameter-set list with index1ForQuery 2 sends the position from 1: position 0 sends 1.
    const int value = isParameterSetList() && m_index1ForQuery == 2 ? index + 1 : m_values.at(index);
    transform()->setDataInt(value);
    sendToDevice();
}

void WDropList::setState()
{
    if (!transform())
        return;
    int value = 0;
    transform()->getReplyInt(value);
    const auto receiving = receivingFromDevice();
    // A parameter-set reply counts from 1 (3 is position 2); any other reply is looked up among
    // the values.
    const int position = isParameterSetList() ? value - 1 : static_cast<int>(m_values.indexOf(value));
    // An unknown value leaves no entry chosen, and the shown text is unchanged.
    if (!isParameterSetList() && (position < 0 || position >= entryCount())) {
        m_currentIndex = -1;
        return;
    }
    m_currentIndex = position;
    // A parameter-set position outside the list is stored but not shown.
    if (position >= 0 && position < entryCount())
        showEntry(position);
}

void WDropList::showEntry(int position)
{
    setQmlProperty("currentIndex", position);
    setQmlProperty("currentText", m_items.at(position));
}
