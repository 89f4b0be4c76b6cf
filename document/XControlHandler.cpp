/*
 * Builds a panel document from XML parse events. Scenes, panels and controls become composites
 * under the root composite. Connection sections find or create chassis devices in the design.
 * Texts are routed by the open section and Property name to the control, device, canvas, project
 * or file version. Text is gathered across characters calls and dispatched at the next element
 * boundary, using the element stack as it stands then. Nodes the handler adds to the design are
 * remembered, so deleteCreatedNodes can remove them. Device lookups are cached and the caches are
 * dropped when a device's attributes change.
 */
#include "XControlHandler.h"

#include "CCanvas.h"
#include "CComposite.h"
#include "CControl.h"
#include "HBlock.h"
#include "HChassis.h"
#include "HNode.h"
#include "MModelServices.h"
#include "MProject.h"
#include "SraLog.h"

#include <QDebug>

#include <algorithm>

namespace {
// Category of devices; findNode with it uses the label index.
const QString chassisCategory = QStringLiteral("Chassis");
// Placeholder that carries single blanks through simplified() in normaliseText.
const QString blankMarker = QStringLiteral("&sp;");
// Joins a category and a number in names like "Chassis|||7", which findNode looks up by id.
const QString idSeparator = QStringLiteral("|||");

const QString controlSection = QStringLiteral("Control");
const QString connectionSection = QStringLiteral("Connection");
const QString canvasSection = QStringLiteral("Canvas");
const QString projectSection = QStringLiteral("Project");
const QString versionSection = QStringLiteral("Version");

const QString widgetProperty = QStringLiteral("widget");
const QString attributesProperty = QStringLiteral("attributes");
} // namespace

XControlHandler::XControlHandler() = default;

XControlHandler::~XControlHandler() = default;

void XControlHandler::remember(HNode* pNode)
{
    // Kept in creation order; deleteCreatedNodes walks it backwards.
    m_createdNodes.append(pNode);
}

void XControlHandler::deleteCreatedNodes()
{
    // Blocks go before the devices that may hold them; a node gone with its
    // device reads as null.
    for (auto it = m_createdNodes.crbegin(); it != m_createdNodes.crend(); ++it)
        delete it->data();
    m_createdNodes.clear();
}

bool XControlHandler::startDocument()
{
    XmlHandler::startDocument();
    // Controls found outside any Scene or Panel element are added to the root composite.
    m_pCurrentScene = m_pRootComposite;
    m_pCurrentPanel = m_pRootComposite;
    m_pCurrentControl = nullptr;
    m_pConnectionNode = nullptr;
    m_propertyName.clear();
    m_pendingText.clear();
    return true;
}

// --- Element starts ---

bool XControlHandler::startElement(const QString&, const QString& localName, const QString&,
                                   const QXmlAttributes& attributes)
{
    // Text before this element belongs to the previous element, so it is dispatched before the
    // push changes the stack.
    dispatchPendingText();
    pushElement(localName);
    const QString parent = parentName();
    if (localName == versionSection) {
        openSection(versionSection);
    } else if (localName == projectSection) {
        openSection(projectSection);
    } else if (localName == canvasSection) {
        openSection(canvasSection);
        // Fields are reset for each Canvas section, so values do not carry over between sections.
        if (m_pCanvas)
            m_pCanvas->resetFields();
    } else if (localName == connectionSection && parent == QLatin1String("Connections")) {
        startConnection(attributes);
    } else if (localName == QLatin1String("Scene") && parent == CControl::scenesType()) {
        startScene(attributes);
    } else if (localName == QLatin1String("Panel") && parent == CControl::panelsType()) {
        startPanel(attributes);
    } else if (localName == controlSection && parent == CControl::controlsType()) {
        startControl(attributes);
    } else if (localName == QLatin1String("Property") && isSectionOpen()) {
        // The Property name routes every later text in the section until the section closes.
        m_propertyName = getAttribute(attributes, QStringLiteral("name"));
    }
    return true;
}

void XControlHandler::startConnection(const QXmlAttributes& attributes)
{
    openSection(connectionSection);
    if (!m_pDesignRoot)
        return;
    const QString name = getAttribute(attributes, QStringLiteral("name"));
    // An existing device is reused. A new one is appended, remembered for rollback, and the label
    // index is marked for rebuilding.
    HNode* pDevice = findNode(chassisCategory, name);
    if (!pDevice) {
        auto* pChassis = new HChassis;
        pChassis->setLabel(name);
        m_pDesignRoot->addChild(pChassis);
        remember(pChassis);
        m_devicesIndexed = false;
        pDevice = pChassis;
    }
    m_pConnectionNode = pDevice;
}

void XControlHandler::startScene(const QXmlAttributes& attributes)
{
    if (!m_pRootComposite)
        return;
    // The root becomes a scenes container as soon as a Scene appears.
    m_pRootComposite->setType(CControl::scenesType());
    auto* pScene = new CComposite;
    pScene->setTypeName(QStringLiteral("Scene"));
    pScene->setName(getAttribute(attributes, QStringLiteral("name")));
    // Panels go under this scene until its end element resets the current scene to the root.
    m_pCurrentScene = pScene;
    m_pRootComposite->addChild(pScene);
}

void XControlHandler::startPanel(const QXmlAttributes& attributes)
{
    if (!m_pCurrentScene)
        return;
    auto* pPanel = new CComposite;
    pPanel->setTypeName(QStringLiteral("Panel"));
    pPanel->setName(getAttribute(attributes, QStringLiteral("name")));
    pPanel->setPanelKind(getAttribute(attributes, QStringLiteral("type")));
    m_pCurrentPanel = pPanel;
    m_pCurrentScene->addChild(pPanel);
}

void XControlHandler::startControl(const QXmlAttributes& attributes)
{
    openSection(controlSection);
    if (!m_pCurrentPanel)
        return;
    auto* pControl = new CControl;
    // The control takes the root's model, or none without a root.
    pControl->setModel(m_pRootComposite ? m_pRootComposite->model() : nullptr);
    pControl->setTypeName(controlSection);
    pControl->setName(getAttribute(attributes, QStringLiteral("name")));
    pControl->setType(getAttribute(attributes, QStringLiteral("type")));
    m_pCurrentPanel->addChild(pControl);
    m_pCurrentControl = pControl;
}

// --- Element ends ---

bool XControlHandler::endElement(const QString&, const QString& localName, const QString&)
{
    dispatchPendingText();
    // Ending a Scene or Panel falls back to the enclosing container, so later panels and controls
    // are not added to a closed one.
    if (localName == QLatin1String("Scene"))
        m_pCurrentScene = m_pRootComposite;
    if (localName == QLatin1String("Panel"))
        m_pCurrentPanel = m_pCurrentScene;
    // Closing a section ends its Property and its current control and device.
    if (isSectionOpen() && localName == sectionName()) {
        closeSection();
        m_propertyName.clear();
        m_pCurrentControl = nullptr;
        m_pConnectionNode = nullptr;
    } else if (parentName() == QLatin1String("Property")) {
        endPropertyChild(localName);
    }
    // The pop comes last, so parentName above still sees this element's parent.
    popElement();
    return true;
}

void XControlHandler::endPropertyChild(const QString& name)
{
    // Under a widget property, each child's end completes that part of the widget.
    if (m_propertyName == widgetProperty) {
        if (m_pCurrentControl)
            m_pCurrentControl->finishWidget(name);
        return;
    }
    if (m_propertyName != attributesProperty)
        return;
    // Under an attributes property, the end of each child makes the section's owner react to it.
    if (sectionName() == controlSection && m_pCurrentControl)
        m_pCurrentControl->computePrecision();
    else if (sectionName() == connectionSection && m_pConnectionNode)
        m_pConnectionNode->onAttributeSet(name);
    else if (sectionName() == canvasSection && m_pCanvas)
        m_pCanvas->propertyChanged(name);
}

// --- Text ---

bool XControlHandler::characters(const QString& text)
{
    // The reader may hand one text over in pieces (around an entity, say);
    // it is handled whole at the next element boundary.
    if (isSectionOpen())
        m_pendingText += text;
    return true;
}

QString XControlHandler::normaliseText(const QString& text)
{
    // Most texts are the layout between two elements: nothing to keep.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); }))
        return QString();
    const QString simplified = text.simplified();
    // Without spaces, tabs and line breaks collapse as usual. With spaces, " x  y " stays " x  y "
    // and "x\n\ty" becomes "x y".
    if (!text.contains(QLatin1Char(' ')) || simplified.isEmpty())
        return simplified;
    QString marked = text;
    marked.replace(QLatin1Char(' '), blankMarker);
    return marked.simplified().replace(blankMarker, QStringLiteral(" "));
}

void XControlHandler::dispatchPendingText()
{
    if (m_pendingText.isEmpty())
        return;
    const QString text = normaliseText(m_pendingText);
    // Emptied, not freed: the next text reuses the room.
    m_pendingText.truncate(0);
    // The key is the element that holds the text; the group is that element's parent.
    if (isSectionOpen() && !text.isEmpty())
        dispatchText(currentName(), parentName(), text);
}

void XControlHandler::dispatchText(const QString& key, const QString& group, const QString& text)
{
    if (m_propertyName == widgetProperty) {
        if (m_pCurrentControl)
            m_pCurrentControl->parseWidgetSetting(group, key, text);
        else
            qCDebug(lcDocument).noquote()
                << "m_pActiveControl not defined while trying to processWidget( " << text << ")";
    } else if (m_propertyName == attributesProperty) {
        dispatchAttribute(key, group, text);
    } else if (m_propertyName.isEmpty()) {
        // Outside any Property, text in the Version section sets the file version; text in any
        // other section is a binding key.
        if (sectionName() == versionSection)
            setFileVersion(key, text);
        else
            applyBinding(key, text);
    }
}

void XControlHandler::dispatchAttribute(const QString& key, const QString& group, const QString& text)
{
    const QString& section = sectionName();
    if (section == controlSection) {
        if (m_pCurrentControl)
            m_pCurrentControl->setAttribute(group, key, text);
    } else if (section == connectionSection) {
        // A device's settings may change what its connection text finds.
        m_foundDevices.clear();
        m_devicesIndexed = false;
        if (m_pConnectionNode)
            m_pConnectionNode->setAttribute(key, text);
    } else if (section == canvasSection) {
        if (m_pCanvas)
            m_pCanvas->setAttribute(key, text);
    } else if (section == projectSection) {
        if (m_pProject)
            m_pProject->setAttribute(group, key, text);
    } else if (section == versionSection) {
        setFileVersion(key, text);
    }
}

void XControlHandler::setFileVersion(const QString& key, const QString& text)
{
    // Only the "fileVersion" key sets the version, and only when there is a root composite.
    if (key != QLatin1String("fileVersion") || !m_pRootComposite)
        return;
    if (MModelServices* pModel = m_pRootComposite->model())
        pModel->setFileVersion(text);
}

// --- Binding ---

void XControlHandler::applyBinding(const QString& key, const QString& text)
{
    if (key == QLatin1String("block")) {
        // A new block resets the id and category, so values from an earlier binding do not carry
        // over to this one.
        m_block = text;
        m_nodeId = -1;
        m_nodeCategory.clear();
    } else if (key == QLatin1String("nodeID")) {
        // Text that is not a number gives 0, which bindControl treats as no id.
        m_nodeId = text.toInt();
    } else if (key == QLatin1String("nodeCategory")) {
        m_nodeCategory = text;
    } else if (key == QLatin1String("id")) {
        if (m_pCurrentControl)
            m_pCurrentControl->setId(text.toUInt());
    } else if (key == QLatin1String("connection")) {
        bindControl(text);
    }
}

void XControlHandler::bindControl(const QString& connection)
{
    if (!m_pCurrentControl || !m_pDesignRoot)
        return;
    HNode* pDevice = findNode(chassisCategory, connection);
    if (!pDevice)
        return;
    HNode* pNode = nullptr;
    // The order is the id within the category, then the block label, then a new block remembered
    // for rollback.
    if (m_nodeId >= 1 && !m_nodeCategory.isEmpty())
        pNode = pDevice->findByCategoryAndId(m_nodeCategory, m_nodeId);
    if (!pNode)
        pNode = pDevice->findByAttribute(QStringLiteral("label"), m_block);
    if (!pNode) {
        auto* pBlock = new HBlock;
        pBlock->setLabel(m_block);
        pDevice->addChild(pBlock);
        remember(pBlock);
        pNode = pBlock;
    }
    m_pCurrentControl->setChassis(pNode);
    // A node with title "Group" and typenum "3" takes the block text as its label.
    if (pNode->title() == QLatin1String("Group") && pNode->typenum() == QLatin1String("3"))
        pNode->setLabel(m_block);
    pNode->setSelected(true);
    pNode->completeParse();
}

HNode* XControlHandler::findNode(const QString& category, const QString& value)
{
    if (!m_pDesignRoot)
        return nullptr;
    // Nodes are only added during a parse, at the end of their lists: a
    // device found once stays the first match while it lives and its
    // settings stay.
    const QString key = category + QLatin1Char('\n') + value;
    if (HNode* pKnown = m_foundDevices.value(key))
        return pKnown;
    HNode* pFound = nullptr;
    // "Chassis|||7" splits into "Chassis" and "7" and finds Chassis node 7. A first part naming
    // another category falls through to a label search on the whole value.
    const QStringList parts = value.split(idSeparator);
    if (parts.size() == 2 && parts.first() == category)
        pFound = m_pDesignRoot->findByCategoryAndId(category, parts.at(1).toInt());
    else if (category == chassisCategory)
        pFound = findDevice(value);
    else
        pFound = m_pDesignRoot->findByCategoryAndAttribute(category, QStringLiteral("label"), value);
    // Misses are not cached, so a device created later is still found.
    if (pFound)
        m_foundDevices.insert(key, pFound);
    return pFound;
}

// Every control names its device: an index keeps a panel of many devices
// from searching the whole design for each. A device inside another one is
// not indexed; the search finds it.
HNode* XControlHandler::findDevice(const QString& label)
{
    const QString labelKey = QStringLiteral("label");
    if (!m_devicesIndexed) {
        m_devicesByLabel.clear();
        QList<HNode*> devices;
        m_pDesignRoot->collectByCategory(chassisCategory, &devices);
        for (HNode* pDevice : std::as_const(devices)) {
            const QString deviceLabel = pDevice->getAttribute(labelKey);
            // Only the first device collected for a label is indexed.
            if (!m_devicesByLabel.contains(deviceLabel))
                m_devicesByLabel.insert(deviceLabel, pDevice);
        }
        m_devicesIndexed = true;
    }
    if (HNode* pDevice = m_devicesByLabel.value(label))
        return pDevice;
    // The full search covers labels not in the index, such as a device inside another one.
    return m_pDesignRoot->findByCategoryAndAttribute(chassisCategory, labelKey, label);
}
