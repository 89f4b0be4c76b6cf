/*
 * Holds a design node's ordered children and answers each node operation by handing it to them in
 * list order, skipping null entries. Searches stop at the first child that finds something, and
 * collections gather each child's finds in list order. The delete operations go through
 * deleteChildrenWhere, which guards every child with a QPointer so that a child which destroys
 * itself during the call is not touched again. loadDesignFile opens the file, checks its size and
 * parses it with an XMVTHandler rooted at this node, and deletes every child on any failure.
 * designFileFailure runs the same checks with an XDesignCheckHandler and keeps only the failure
 * text.
 */
#include "HComposite.h"

#include "HChassis.h"
#include "SraLog.h"
#include "UDocumentLimit.h"
#include "XDesignCheckHandler.h"
#include "XMVTHandler.h"
#include "coreString.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <utility>

namespace {

// The design's main devices stay in the tree even when pruning empties them:
// the devices marked main (loudspeaker arrays, networked amplifiers) and the
// main processor that other devices reach through.
bool isKeptMainDevice(HNode* node)
{
    // Only device nodes can be kept; after that, the main flag or a main chassis decides.
    if (!node->testFlags(HNode::DeviceFlag))
        return false;
    if (node->testFlags(HNode::MainDeviceFlag))
        return true;
    // qobject_cast gives null for any node that is not an HChassis, so such a node answers false
    // here.
    auto* chassis = qobject_cast<HChassis*>(node);
    return chassis && chassis->isMainChassis();
}

QString unreadableText(const QString& shownName, const QFile& file)
{
    return IDS_DESIGN_FILE_UNREADABLE + shownName + QStringLiteral("\n\n") + file.errorString();
}

// A design larger than any real one is refused before it is read.
QString oversizeText(const QString& shownName, const QFile& file)
{
    // An empty answer means the size is within the limit, and only then does reading go on.
    if (!UDocumentLimit::exceeds(file.size()))
        return QString();
    return IDS_DESIGN_FILE_TOO_LARGE + shownName + QStringLiteral("\n\n") + UDocumentLimit::tooLargeText(file.size());
}

// The version refusal when there is one, else where the XML broke.
template<typename Handler>
QString parseFailureText(const QString& shownName, const Handler& handler)
{
    // A non-empty refusal text replaces the line, column and message report.
    if (!handler.refusalText().isEmpty())
        return handler.refusalText();
    return IDS_DESIGN_FILE_DAMAGED + shownName
        + QString(IDS_DESIGN_ERROR_AT)
              .arg(handler.parseErrorLine())
              .arg(handler.parseErrorColumn())
              .arg(handler.parseErrorMessage());
}

} // namespace

HComposite::HComposite() = default;

HComposite::~HComposite()
{
    deleteChildren();
}

void HComposite::deleteChildren()
{
    // Taken out first, so that a dying child's own detaching finds nothing.
    const QList<HNode*> children = std::exchange(m_children, {});
    // Children are freed in list order; deleting a null entry does nothing.
    for (HNode* node : children)
        delete node;
}

bool HComposite::loadDesignFile(const QString& path, bool merge, MProject* project, QString* pFailure)
{
    const QString shownName = QDir::toNativeSeparators(path);
    QFile file(path);
    // A file that will not open yields the unreadable text; an opened file is then checked for
    // size. An empty string means both checks passed.
    QString failure = file.open(QIODevice::ReadOnly | QIODevice::Text) ? oversizeText(shownName, file)
                                                                      : unreadableText(shownName, file);
    if (failure.isEmpty()) {
        XMVTHandler handler;
        // The handler is set up before parsing starts, and it then reads straight from the open
        // file.
        handler.setMergeMode(merge);
        handler.setRoot(this);
        handler.setProject(project);
        // On a parse failure the text comes from the handler's refusal or error position, the same
        // as in designFileFailure.
        if (!XmlHandler::parse(file, handler))
            failure = parseFailureText(shownName, handler);
    }
    if (failure.isEmpty())
        return true;
    // Nothing of a design that could not be read is kept: the model records
    // no design after a failed read, and a half-read tree would bind the
    // panel to devices the design does not fully describe.
    deleteChildren();
    // pFailure may be null when the caller only wants the boolean.
    if (pFailure)
        *pFailure = failure;
    return false;
}

QString HComposite::designFileFailure(const QString& path, const QString& shownName)
{
    // The checks run in the same order as in loadDesignFile (open, size, parse), and the first
    // failure found is returned.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return unreadableText(shownName, file);
    if (const QString oversize = oversizeText(shownName, file); !oversize.isEmpty())
        return oversize;
    XDesignCheckHandler handler;
    // A successful parse returns an empty string, which signals that the file would load.
    return XmlHandler::parse(file, handler) ? QString() : parseFailureText(shownName, handler);
}

HNode* HComposite::findInChildren(const std::function<HNode*(HNode*)>& find) const
{
    // Children are asked in list order, so when several match, the earliest child's subtree wins.
    for (HNode* node : m_children) {
        if (!node)
            continue;
        if (HNode* found = find(node))
            return found;
    }
    return nullptr;
}

bool HComposite::collectFromChildren(QList<HNode*>* list,
                                     const std::function<void(HNode*, QList<HNode*>*)>& collect) const
{
    // A null list gives false without any child being called.
    if (!list)
        return false;
    list->clear();
    for (HNode* node : m_children) {
        if (!node)
            continue;
        QList<HNode*> found;
        collect(node, &found);
        list->append(found);
    }
    // True only when at least one child contributed a node.
    return !list->isEmpty();
}

void HComposite::deleteChildrenWhere(const std::function<bool(HNode*)>& deleteChild)
{
    // The children are copied into QPointer guards first. A callback may destroy its child, which
    // clears that guard, and iterating the copy keeps the loop independent of changes to
    // m_children.
    QList<QPointer<HNode>> guards;
    guards.reserve(m_children.size());
    for (HNode* node : std::as_const(m_children)) {
        if (node)
            guards.append(node);
    }
    for (const QPointer<HNode>& guard : std::as_const(guards)) {
        if (!guard)
            continue;
        const bool gone = deleteChild(guard.data());
        // A guard that the callback cleared means the child is already destroyed, so here it is
        // neither removed nor deleted.
        if (gone && guard) {
            HNode* node = guard.data();
            m_children.removeOne(node);
            delete node;
        }
    }
}

bool HComposite::writeXml(QXmlStreamWriter& writer)
{
    for (HNode* node : std::as_const(m_children)) {
        if (node)
            node->writeXml(writer);
    }
    // Always true; the children's own answers are not used.
    return true;
}

HNode* HComposite::findByCategory(const QString& category)
{
    // Each find forwards to findInChildren with a lambda that captures the arguments by reference.
    // This is sound because findInChildren calls the lambda before returning.
    return findInChildren([&](HNode* node) { return node->findByCategory(category); });
}

HNode* HComposite::findById(int id)
{
    return findInChildren([&](HNode* node) { return node->findById(id); });
}

HNode* HComposite::findByCategoryAndId(const QString& category, int id)
{
    return findInChildren([&](HNode* node) { return node->findByCategoryAndId(category, id); });
}

HNode* HComposite::findByAttribute(const QString& key, const QString& value)
{
    return findInChildren([&](HNode* node) { return node->findByAttribute(key, value); });
}

HNode* HComposite::findByCategoryAndAttribute(const QString& category, const QString& key, const QString& value)
{
    return findInChildren([&](HNode* node) { return node->findByCategoryAndAttribute(category, key, value); });
}

bool HComposite::removeChild(HNode* node)
{
    if (!node)
        return false;
    // This only detaches the node and does not delete it; it removes the first occurrence and
    // answers whether the node was listed.
    return m_children.removeOne(node);
}

bool HComposite::deleteUnselected()
{
    // A main device is pruned inside but is always kept itself; any other child is dropped when
    // its own deleteUnselected answers true.
    deleteChildrenWhere([](HNode* node) {
        if (isKeptMainDevice(node)) {
            node->deleteUnselected();
            return false;
        }
        return node->deleteUnselected();
    });
    // True when no child remains. A parent composite's deleteChildrenWhere then drops and deletes
    // this one in turn.
    return m_children.isEmpty();
}

void HComposite::clearSelection()
{
    for (HNode* node : std::as_const(m_children)) {
        if (node)
            node->clearSelection();
    }
    // The composite's own state is cleared after its children's.
    HNode::clearSelection();
}

bool HComposite::deleteBySelection(bool selected)
{
    deleteChildrenWhere([selected](HNode* node) { return node->deleteBySelection(selected); });
    // The children are pruned first, and the answer is then HNode's verdict on this node.
    return HNode::deleteBySelection(selected);
}

bool HComposite::isSelected() const
{
    // A composite counts as selected when any child is; its own HNode selection is not consulted.
    for (HNode* node : m_children) {
        if (node && node->isSelected())
            return true;
    }
    return false;
}

void HComposite::clearMergeFlag(bool)
{
    for (HNode* node : std::as_const(m_children)) {
        if (node)
            node->clearMergeFlag(false);
    }
}

bool HComposite::collectByCategory(const QString& category, QList<HNode*>* list)
{
    return collectFromChildren(list, [&](HNode* node, QList<HNode*>* found) {
        node->collectByCategory(category, found);
    });
}

bool HComposite::collectMainChassis(QList<HNode*>* list)
{
    return collectFromChildren(list, [](HNode* node, QList<HNode*>* found) { node->collectMainChassis(found); });
}

bool HComposite::collectByType(const QString& type, QList<HNode*>* list)
{
    return collectFromChildren(list, [&](HNode* node, QList<HNode*>* found) { node->collectByType(type, found); });
}

void HComposite::connectInterface(QObject* receiver)
{
    for (HNode* node : std::as_const(m_children)) {
        if (node)
            node->connectInterface(receiver);
    }
}

void HComposite::clearChildSelected()
{
    for (HNode* node : std::as_const(m_children)) {
        if (node)
            node->clearChildSelected();
    }
    HNode::clearChildSelected();
}

bool HComposite::deleteUnprotected()
{
    // The children are pruned before anything is decided about this node.
    deleteChildrenWhere([](HNode* node) { return node->deleteUnprotected(); });
    // A composite without a parent, the design root, survives and answers false. Any other
    // composite deletes itself and answers true, which clears the caller's guard so that it is not
    // deleted twice.
    if (!parentNode())
        return false;
    delete this;
    return true;
}

void HComposite::dump()
{
    for (HNode* node : std::as_const(m_children)) {
        if (node)
            node->dump();
    }
}

void HComposite::addChild(HNode* node)
{
    // Null and the composite itself are ignored, so a composite never lists itself.
    if (!node || node == this)
        return;
    if (label() == QLatin1String("3570 Inputs"))
        qCDebug(lcDesign) << "Found 3570 Inputs Group";
    // A node has one owner: one taken from another composite leaves it.
    HNode* previous = node->parentNode();
    if (previous && previous != this)
        previous->removeChild(node);
    node->setParentNode(this);
    // The child takes this composite's protocol; a composite child passes it on to its own
    // children.
    node->setProtocol(protocol());
    // Only a node that was already a child can be in the list: the search
    // is kept to that case, so that adding many children stays linear.
    if (previous != this || !m_children.contains(node))
        m_children.append(node);
}

void HComposite::moveToEnd(HNode* node)
{
    // A node that is not listed, or is already last, stays where it is. For example, with 3
    // children, the node at index 2 is not moved.
    const qsizetype at = node ? m_children.indexOf(node) : -1;
    if (at >= 0 && at < m_children.size() - 1)
        m_children.move(at, m_children.size() - 1);
}

void HComposite::moveToEnd(const QList<HNode*>& nodes)
{
    QList<HNode*> moved;
    QSet<HNode*> seen;
    // Walking backwards keeps each node's last mention, and reversing then restores the given
    // order. For nodes A, B, A, moved becomes B, A.
    for (auto it = nodes.crbegin(); it != nodes.crend(); ++it) {
        if (*it && !seen.contains(*it)) {
            seen.insert(*it);
            moved.append(*it);
        }
    }
    std::reverse(moved.begin(), moved.end());
    QList<HNode*> reordered;
    reordered.reserve(m_children.size());
    QSet<HNode*> present;
    // Children that are not named keep their relative order, null entries included. Named nodes
    // that are present are then appended in moved order, and named nodes that are not children are
    // left out.
    for (HNode* node : std::as_const(m_children)) {
        if (node && seen.contains(node))
            present.insert(node);
        else
            reordered.append(node);
    }
    for (HNode* node : std::as_const(moved)) {
        if (present.contains(node))
            reordered.append(node);
    }
    m_children = reordered;
}

HNode* HComposite::child(int index) const
{
    // Any index out of range, negative ones included, gives null.
    return index >= 0 && index < m_children.size() ? m_children.at(index) : nullptr;
}

void HComposite::updateRCGroupInfo(HChassis* device, const QString& groupId)
{
    for (HNode* node : std::as_const(m_children)) {
        // The device itself is skipped, so only the other nodes are told of its group.
        if (node && node != device)
            node->updateRCGroupInfo(device, groupId);
    }
}

void HComposite::setProtocol(PProtocol* protocol)
{
    // Only the children are updated; nothing is set on the composite itself here.
    for (HNode* node : std::as_const(m_children)) {
        if (node)
            node->setProtocol(protocol);
    }
}

QString HComposite::getCategory() const
{
    return QStringLiteral("Composite");
}
