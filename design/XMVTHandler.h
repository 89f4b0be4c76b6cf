#ifndef XMVTHANDLER_H
#define XMVTHANDLER_H

#include "XNodeIndex.h"
#include "XmlHandler.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class HChassis;
class HComposite;
class HNode;
class HNodeFactory;
class HParameterSetList;
class MProject;

// Reads the designer's device design (.mvt) into the design tree: devices,
// their cards and blocks, control groups, room-combiner groups, parameter
// sets and panel lists. It refuses designs saved before version 4.2, hands
// the project information to the project record and takes the design's GWX
// proxy choice into the nodes and the user settings. In merge mode every
// node read is matched against the tree already there, and a matched node
// keeps its object. What it searches for is indexed (XNodeIndex), so that
// reading stays linear in the size of the design and of the tree.
//
// One handler serves one parse. Nodes it made but could not attach are
// freed by it; the nodes it attached belong to the tree.
class XMVTHandler : public XmlHandler
{
public:
    XMVTHandler();
    ~XMVTHandler() override;

    void setMergeMode(bool merge) { m_merge = merge; }
    void setRoot(HComposite* root) { m_pRoot = root; }
    void setProject(MProject* project) { m_pProject = project; }

    // The message for the user when the design's version was refused;
    // empty otherwise.
    const QString& refusalText() const { return m_refusalText; }
    // The message for a design of that version text; empty for a version
    // this reader reads.
    static QString versionRefusal(const QString& versionText);
    // Where and why the XML could not be read; empty when it could.
    bool hasParseError() const { return m_parseErrorLine >= 0; }
    int parseErrorLine() const { return m_parseErrorLine; }
    int parseErrorColumn() const { return m_parseErrorColumn; }
    const QString& parseErrorMessage() const { return m_parseErrorMessage; }

    bool startDocument() override;
    bool endDocument() override;
    bool startElement(const QString& namespaceURI, const QString& localName, const QString& qName,
                      const QXmlAttributes& attributes) override;
    bool endElement(const QString& namespaceURI, const QString& localName, const QString& qName) override;
    bool characters(const QString& text) override;
    bool processingInstruction(const QString& target, const QString& data) override;
    bool fatalError(const QXmlParseException& exception) override;
    QString errorString() const override;

private:
    enum SectionKind { NoSection = 0, NodeSection = 1, ProjectInfoSection = 2, PanelListSection = 3 };

    // A node section that a definition interrupted, resumed when the
    // definition's section ends.
    struct SuspendedSection
    {
        HNode* node = nullptr;
        SectionKind kind = NoSection;
        QString name;
    };

    void readProxyOnly(const QXmlAttributes& attributes);
    void readProxyAddress(const QXmlAttributes& attributes);
    void startLogicView();
    bool isSkipping() const { return m_skipDepth > 0; }

    bool processProjectInfo(const QString& name, const QXmlAttributes& attributes);
    void processNode(const QXmlAttributes& attributes);
    void processGroup(const QXmlAttributes& attributes);
    void processRCGroup(const QXmlAttributes& attributes);
    void processParamSet(const QXmlAttributes& attributes);
    void processPanelList(const QXmlAttributes& attributes);
    bool processGroupChild(const QString& name, const QXmlAttributes& attributes);
    bool processPanelListChild(const QString& name, const QXmlAttributes& attributes);

    void openReaderSection(SectionKind kind, const QString& name);
    void closeReaderSection();
    // Starts the section of a group, room-combiner group, parameter set or
    // panel list definition with its new node.
    void defineNode(const QString& typeName, SectionKind kind, const QXmlAttributes& attributes);
    void setCurrentNode(HNode* node);
    // The group-like node an assignment names, by category and id.
    HNode* findAssigned(const QString& category, const QString& id);

    void completeNode(HNode* node);
    void addActiveNode(HNode* node);
    void attachDevice(HNode* device);
    void mergeDevice(HNode* device, HNode* counterpart);
    void attachNode(HNode* node);

    QPointer<HChassis> m_pActiveChassis;
    QPointer<HChassis> m_pMainChassis;
    QPointer<HComposite> m_pRoot;
    MProject* m_pProject = nullptr;
    std::unique_ptr<HNodeFactory> m_pFactory;
    HNode* m_pCurrentNode = nullptr;
    QPointer<HNode> m_pAssignTarget;
    QPointer<HParameterSetList> m_pPanelList;
    // Depth of the logic view being skipped; 0 while none is.
    int m_skipDepth = 0;
    bool m_merge = false;
    SectionKind m_sectionKind = NoSection;
    bool m_pcProxyOnly = false;
    QString m_proxyAddress;
    QList<QPointer<HNode>> m_devices;
    SuspendedSection m_suspended;

    XNodeIndex m_index;

    QString m_refusalText;
    QString m_refusedVersion;
    int m_parseErrorLine = -1;
    int m_parseErrorColumn = -1;
    QString m_parseErrorMessage;
};

#endif // XMVTHANDLER_H
