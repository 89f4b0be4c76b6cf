#include "XMVTHandler.h"

#include "HChassis.h"
#include "HComposite.h"
#include "HNode.h"
#include "HNodeFactory.h"
#include "HParameterSetList.h"
#include "MProject.h"
#include "SraLog.h"
#include "UProxySettings.h"
#include "coreString.h"

#include <QDebug>
#include <QXmlAttributes>

#include <cmath>
#include <utility>

namespace {

// Designs saved before this version are refused. The version is one
// decimal number: "4.10" is below "4.2".
constexpr double OldestReadableVersion = 4.2;

const QLatin1String NodeElement("Node");
const QLatin1String LogicViewElement("LogicView");
const QLatin1String AssignmentElement("Assignment");
const QLatin1String AssignElement("Assign");
const QLatin1String PropertyElement("Property");
const QLatin1String PanelListElement("PanelList");

QString attribute(const QXmlAttributes& attributes, const char* name)
{
    return XmlHandler::getAttribute(attributes, QLatin1String(name));
}

double versionNumber(const QString& text)
{
    bool ok = false;
    const double version = text.toDouble(&ok);
    return ok && std::isfinite(version) ? version : 0.0;
}

} // namespace

XMVTHandler::XMVTHandler()
    : m_pFactory(std::make_unique<HNodeFactory>())
{
}

XMVTHandler::~XMVTHandler()
{
    qCDebug(lcDesign) << "XMVTHandler is destroyed.";
    // A parse that stopped half-way leaves its open nodes unattached.
    delete std::exchange(m_pCurrentNode, nullptr);
    delete std::exchange(m_suspended.node, nullptr);
}

// --- Document ---

bool XMVTHandler::startDocument()
{
    XmlHandler::startDocument();
    m_sectionName.clear();
    m_sectionKind = NoSection;
    setCurrentNode(nullptr);
    m_pAssignTarget = nullptr;
    m_pActiveChassis = nullptr;
    m_pMainChassis = nullptr;
    m_index.reset(m_pRoot);
    return true;
}

bool XMVTHandler::endDocument()
{
    m_index.finish();
    return true;
}

bool XMVTHandler::characters(const QString&)
{
    return true;
}

bool XMVTHandler::processingInstruction(const QString&, const QString&)
{
    return true;
}

bool XMVTHandler::fatalError(const QXmlParseException& exception)
{
    if (!hasParseError()) {
        m_parseErrorLine = exception.lineNumber();
        m_parseErrorColumn = exception.columnNumber();
        m_parseErrorMessage = exception.message();
    }
    return XmlHandler::fatalError(exception);
}

QString XMVTHandler::errorString() const
{
    if (!m_refusalText.isEmpty())
        return QStringLiteral("design version refused: \"%1\"").arg(m_refusedVersion);
    return XmlHandler::errorString();
}

// --- Element starts ---

bool XMVTHandler::startElement(const QString&, const QString& localName, const QString&,
                               const QXmlAttributes& attributes)
{
    pushElement(localName);
    if (localName == QLatin1String("RunGWXProxyOnPC"))
        readProxyOnly(attributes);
    if (localName == QLatin1String("GWXProxyIpOnPC"))
        readProxyAddress(attributes);
    if (localName == LogicViewElement)
        startLogicView();

    if (localName == QLatin1String("Project") || localName == QLatin1String("ProjectInfo"))
        return processProjectInfo(localName, attributes);
    if (localName == NodeElement && !isSkipping()) {
        processNode(attributes);
        return true;
    }
    // The group-like elements count even inside a skipped logic view.
    if (localName == QLatin1String("Group")) {
        processGroup(attributes);
        return true;
    }
    if (localName == QLatin1String("RCGroup")) {
        processRCGroup(attributes);
        return true;
    }
    if (localName == QLatin1String("ParameterSet")) {
        processParamSet(attributes);
        return true;
    }
    if (localName == PanelListElement) {
        processPanelList(attributes);
        return true;
    }
    if (isSkipping())
        return true;

    switch (m_sectionKind) {
    case ProjectInfoSection:
        return m_pProject ? m_pProject->setAttribute(localName, attributes) : true;
    case PanelListSection:
        return processPanelListChild(localName, attributes);
    case NodeSection:
        return processGroupChild(localName, attributes);
    case NoSection:
        break;
    }
    return true;
}

void XMVTHandler::readProxyOnly(const QXmlAttributes& attributes)
{
    const QString value = attribute(attributes, "value");
    qCDebug(lcDesign).noquote() << QStringLiteral("RunGWXProxyOnPC attribute value: ") + value;
    // Once the design asks for the PC proxy only, a later element does not
    // take it back.
    if (value == QLatin1String("PCProxyOnly"))
        m_pcProxyOnly = true;
    qCDebug(lcDesign).noquote() << QStringLiteral("GWX Use PC Proxy: ") + QLatin1String(m_pcProxyOnly ? "true" : "false");
}

// The design's proxy address is stored the first time only: from then on
// the address the user keeps in the settings wins over the design's.
void XMVTHandler::readProxyAddress(const QXmlAttributes& attributes)
{
    const QString value = attribute(attributes, "value");
    qCDebug(lcDesign).noquote() << QStringLiteral("Loading GWXProxyIpOnPC attribute value: ") + value;
    m_proxyAddress = value;
    if (!UProxySettings::value(QStringLiteral("isGwxIpSet"), false).toBool()) {
        qCDebug(lcDesign).noquote() << QStringLiteral("PC Ip not yet set. Using ZPD's value: ") + value;
        UProxySettings::setValues({ { QStringLiteral("gwxIp"), value }, { QStringLiteral("isGwxIpSet"), true } });
        return;
    }
    m_proxyAddress = UProxySettings::value(QStringLiteral("gwxIp"), value).toString();
    qCDebug(lcDesign).noquote() << QStringLiteral("PC Ip Setting already set. Using that value instead of ZPD: ")
            + m_proxyAddress;
}

// The inside of a logic block's own view is not part of the device design.
void XMVTHandler::startLogicView()
{
    if (!isSkipping() && m_pCurrentNode && m_pCurrentNode->title() == QLatin1String("Logic"))
        m_skipDepth = depth();
}

bool XMVTHandler::processProjectInfo(const QString& name, const QXmlAttributes& attributes)
{
    if (name == QLatin1String("ProjectInfo")) {
        openReaderSection(ProjectInfoSection, name);
        return true;
    }
    const QString versionText = attribute(attributes, "version");
    m_refusalText = versionRefusal(versionText);
    if (m_refusalText.isEmpty())
        return true;
    m_refusedVersion = versionText;
    return false;
}

QString XMVTHandler::versionRefusal(const QString& versionText)
{
    if (OldestReadableVersion <= versionNumber(versionText))
        return QString();
    return IDS_DESIGN_VERSION_CANNOT_OPEN + versionText + IDS_DESIGN_VERSION_TOO_OLD;
}

void XMVTHandler::processNode(const QXmlAttributes& attributes)
{
    if (parentName() != QLatin1String("Nodes"))
        return;
    // A new node section ends any node still open: that node is dropped.
    openReaderSection(NodeSection, NodeElement);
    QString typeName = attribute(attributes, "className");
    typeName.remove(QStringLiteral("Tarvik.Atelier.Nodes."));
    typeName.remove(QStringLiteral("Devices."));
    setCurrentNode(m_pFactory->create(typeName, attribute(attributes, "cardType")));
    if (!m_pCurrentNode)
        return;
    m_pCurrentNode->setTypenum(attribute(attributes, "typeNumber"));
    m_pCurrentNode->setPortIndex(attribute(attributes, "portIndex").toInt(nullptr, 10));
    m_pCurrentNode->clearFlags(HNode::RemovableFlag);
    bool ok = false;
    const int pinIndex = attribute(attributes, "pinIndex").toInt(&ok, 10);
    if (ok)
        m_pCurrentNode->setPinIndex(pinIndex);
}

void XMVTHandler::processGroup(const QXmlAttributes& attributes)
{
    const QString parent = parentName();
    if (parent == QLatin1String("Groups")) {
        defineNode(QStringLiteral("Group"), NodeSection, attributes);
    } else if (parent == AssignmentElement) {
        openReaderSection(NodeSection, AssignmentElement);
        m_pAssignTarget = findAssigned(IDS_CATEGORY_GROUPS, attribute(attributes, "id"));
        if (m_pAssignTarget)
            m_pAssignTarget->clearFlags(HNode::RemovableFlag);
    }
}

void XMVTHandler::processRCGroup(const QXmlAttributes& attributes)
{
    const QString parent = parentName();
    if (parent == QLatin1String("RCGroups")) {
        defineNode(QStringLiteral("RCGroup"), NodeSection, attributes);
        return;
    }
    if (parent != AssignmentElement)
        return;
    const QString id = attribute(attributes, "id");
    bool ok = false;
    if (id.toInt(&ok, 10) < 1 || !ok)
        return;
    // The rooms of the group, wherever the devices' blocks registered them,
    // are gathered on the main device that carries the group.
    if (m_pMainChassis && m_pRoot)
        m_pRoot->updateRCGroupInfo(m_pMainChassis, id);
    if (HNode* group = findAssigned(IDS_CATEGORY_RCGROUPS, id)) {
        const bool hadRooms = group->child(0);
        group->buildRooms(m_pFactory.get(), m_merge);
        if (hadRooms || group->child(0))
            m_index.changedBelow(group);
    }
}

void XMVTHandler::processParamSet(const QXmlAttributes& attributes)
{
    const QString parent = parentName();
    if (parent == QLatin1String("ParameterSets")) {
        defineNode(QStringLiteral("ParameterSet"), NodeSection, attributes);
    } else if (parent == AssignmentElement) {
        openReaderSection(NodeSection, AssignmentElement);
        if (HNode* set = findAssigned(IDS_CATEGORY_PARAMETER_SETS, attribute(attributes, "id")))
            set->clearFlags(HNode::RemovableFlag);
    }
}

void XMVTHandler::processPanelList(const QXmlAttributes& attributes)
{
    const QString parent = parentName();
    if (parent == QLatin1String("ParameterSetLists")) {
        defineNode(PanelListElement, PanelListSection, attributes);
    } else if (parent == AssignmentElement) {
        // The section is named after the targets, so that it stays open from
        // one Assign element to the next until the panel list ends.
        openReaderSection(PanelListSection, AssignElement);
        HNode* found = findAssigned(IDS_CATEGORY_PARAMETER_SET_LISTS, attribute(attributes, "id"));
        m_pPanelList = qobject_cast<HParameterSetList*>(found);
        if (found)
            found->clearFlags(HNode::RemovableFlag);
    }
}

bool XMVTHandler::processGroupChild(const QString& name, const QXmlAttributes& attributes)
{
    if (name == PropertyElement) {
        if (m_pCurrentNode)
            m_pCurrentNode->parseProperty(attributes);
    } else if (name == AssignElement) {
        if (m_pAssignTarget)
            m_pAssignTarget->parseAssign(attributes, m_merge);
    }
    return true;
}

bool XMVTHandler::processPanelListChild(const QString& name, const QXmlAttributes& attributes)
{
    // A panel list named by an assignment has no node being read: its
    // properties have nowhere to go.
    if (name == PropertyElement) {
        if (m_pCurrentNode)
            m_pCurrentNode->parseProperty(attributes);
    } else if (name == AssignElement) {
        if (m_pPanelList) {
            const QString target = attribute(attributes, "targetID");
            m_pPanelList->addTarget(target, m_index.collectedWithId(m_pPanelList->parentNode(),
                                                                    IDS_CATEGORY_PARAMETER_SETS, target));
        }
    }
    return true;
}

// --- Sections and the node being read ---

void XMVTHandler::openReaderSection(SectionKind kind, const QString& name)
{
    m_sectionKind = kind;
    openSection(name);
}

void XMVTHandler::closeReaderSection()
{
    if (m_suspended.node) {
        SuspendedSection resumed = std::exchange(m_suspended, SuspendedSection());
        setCurrentNode(resumed.node);
        openReaderSection(resumed.kind, resumed.name);
        return;
    }
    m_sectionKind = NoSection;
    closeSection();
    m_sectionName.clear();
}

void XMVTHandler::defineNode(const QString& typeName, SectionKind kind, const QXmlAttributes& attributes)
{
    // A definition inside a node's element (a logic view's groups, say)
    // interrupts that node instead of discarding it.
    if (m_pCurrentNode && !m_suspended.node) {
        m_suspended = { std::exchange(m_pCurrentNode, nullptr), m_sectionKind, m_sectionName };
    }
    openReaderSection(kind, typeName);
    setCurrentNode(m_pFactory->create(typeName, QString()));
    if (!m_pCurrentNode) {
        if (typeName == QLatin1String("ParameterSet"))
            qCDebug(lcDesign) << "XMVTHandler::processParamSet - Failed to create HParameterSet";
        return;
    }
    m_pCurrentNode->setId(attribute(attributes, "id"));
    if (typeName != QLatin1String("RCGroup") && m_pActiveChassis
        && m_pActiveChassis->title().toLower().contains(QLatin1String("gwx")))
        m_pCurrentNode->setGwxComponent(true);
}

void XMVTHandler::setCurrentNode(HNode* node)
{
    if (m_pCurrentNode != node)
        delete m_pCurrentNode;
    m_pCurrentNode = node;
}

HNode* XMVTHandler::findAssigned(const QString& category, const QString& id)
{
    return m_index.firstWithId(category, id);
}

// --- Element ends ---

bool XMVTHandler::endElement(const QString&, const QString& localName, const QString&)
{
    const bool logicViewEnd = localName == LogicViewElement && depth() == m_skipDepth;
    popElement();
    // The nodes inside a logic view are skipped, and so are their ends: only
    // the logic block's own end completes it.
    const bool skippedEnd = isSkipping() && localName == NodeElement;
    if (logicViewEnd)
        m_skipDepth = 0;

    const bool sectionEnd = isSectionOpen() && localName == sectionName() && !skippedEnd;
    const bool panelListEnd = m_sectionKind == PanelListSection && localName == PanelListElement;
    if (!sectionEnd && !panelListEnd)
        return true;
    if (!sectionEnd) {
        closeReaderSection();
        m_pPanelList = nullptr;
        return true;
    }

    if (HNode* node = std::exchange(m_pCurrentNode, nullptr))
        completeNode(node);
    m_pAssignTarget = nullptr;
    const bool moreTargets = m_sectionKind == PanelListSection && localName == AssignElement && m_pPanelList;
    if (!moreTargets)
        closeReaderSection();
    return true;
}

void XMVTHandler::completeNode(HNode* node)
{
    if (!node->completeParse()) {
        // The blocks that follow an unknown device have no device to go to.
        if (node->testFlags(HNode::DeviceFlag))
            m_pActiveChassis = nullptr;
        delete node;
        return;
    }
    addActiveNode(node);
}

void XMVTHandler::addActiveNode(HNode* node)
{
    const bool isDevice = node->testFlags(HNode::DeviceFlag);
    if (isDevice) {
        m_pActiveChassis = qobject_cast<HChassis*>(node);
        m_devices.append(node);
    }
    if (node->testFlags(HNode::MainDeviceFlag | HNode::DeviceFlag)) {
        m_pMainChassis = qobject_cast<HChassis*>(node);
        qCDebug(lcDesign).noquote() << QStringLiteral("Main Chassis set: ") + node->title();
        for (const QPointer<HNode>& device : std::as_const(m_devices)) {
            if (device)
                device->setMainDevice(m_pMainChassis);
        }
    }
    // The proxy elements act on the nodes read after them.
    node->setMainDevice(m_pMainChassis);
    node->setPcProxyOnly(m_pcProxyOnly);
    node->setPcProxyIp(m_proxyAddress);
    if (isDevice)
        attachDevice(node);
    else
        attachNode(node);
}

void XMVTHandler::attachDevice(HNode* device)
{
    if (m_merge && m_pRoot) {
        if (HNode* counterpart = m_index.counterpart(device, m_pRoot)) {
            mergeDevice(device, counterpart);
            return;
        }
    }
    if (!m_pRoot) {
        qCDebug(lcDesign) << "Error in XMVTHandler::addActiveNode() - m_pRoot is null.";
        delete device;
        return;
    }
    // A device gets no childAdded: the root keeps no room-combining record.
    m_pRoot->addChild(device);
    m_index.added(m_pRoot, device);
}

// The device already in the tree stays, in the place of the one just read,
// wherever the reader recorded that one; its rooms are registered anew by
// the blocks and assignments that follow.
void XMVTHandler::mergeDevice(HNode* device, HNode* counterpart)
{
    counterpart->updateFrom(device);
    auto* chassis = qobject_cast<HChassis*>(counterpart);
    if (m_pActiveChassis == device)
        m_pActiveChassis = chassis;
    // The device just read is the last one recorded.
    if (!m_devices.isEmpty() && m_devices.constLast() == device)
        m_devices.last() = counterpart;
    if (m_pMainChassis == device) {
        m_pMainChassis = chassis;
        for (const QPointer<HNode>& recorded : std::as_const(m_devices)) {
            if (recorded && recorded->mainDevice() == device)
                recorded->setMainDevice(counterpart);
        }
    }
    delete device;
    if (chassis)
        chassis->roomCombineIndex()->clear();
}

void XMVTHandler::attachNode(HNode* node)
{
    // Blocks go under the device just read; groups, room-combiner groups,
    // parameter sets and panel lists under the main device, also when the
    // device just read was unknown and dropped.
    if (!m_pActiveChassis && !node->selectParent(m_pMainChassis, nullptr)) {
        qCDebug(lcDesign) << "ActiveChassis is null. Deleting parsed node.";
        delete node;
        return;
    }
    HNode* parent = node->selectParent(m_pMainChassis, m_pActiveChassis);
    if (!parent) {
        qCDebug(lcDesign) << "Failed to select chassis to attach node.";
        delete node;
        return;
    }
    if (m_merge) {
        if (HNode* counterpart = m_index.counterpart(node, parent)) {
            counterpart->updateFrom(node);
            delete node;
            // After the update, so that the index knows the counterpart by
            // what it took over.
            m_index.moveToEnd(parent, counterpart);
            parent->childAdded(counterpart);
            return;
        }
    }
    parent->addChild(node);
    m_index.added(parent, node);
    parent->childAdded(node);
}
