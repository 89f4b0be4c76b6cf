#ifndef XCONTROLHANDLER_H
#define XCONTROLHANDLER_H

#include "HNode.h"
#include "XWellFormedHandler.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

class CCanvas;
class CComposite;
class CControl;
class MProject;

// Reads a panel file (.cpf) into the panel tree: scenes, panels and their
// controls go under the root composite, each control is bound to its design
// node through its "connection" text, and the canvas, project, connection
// and version sections reach their owners. Widget settings and binding
// attributes are handed to the controls as they are read.
//
// One handler serves one parse. What it builds belongs to the trees it put
// it in; the design nodes it had to make are listed, so that a parse that
// failed can take them out again.
class XControlHandler : public XWellFormedHandler
{
public:
    XControlHandler();
    ~XControlHandler() override;

    void setRootComposite(CComposite* pRoot) { m_pRootComposite = pRoot; }
    // The design the connections and bindings are looked up in; without one
    // no control is bound.
    void setDesignRoot(HNode* pRoot) { m_pDesignRoot = pRoot; }
    void setProject(MProject* pProject) { m_pProject = pProject; }
    void setCanvas(CCanvas* pCanvas) { m_pCanvas = pCanvas; }

    // Deletes the devices and blocks this parse added to the design.
    void deleteCreatedNodes();

    bool startDocument() override;
    bool startElement(const QString& namespaceURI, const QString& localName, const QString& qName,
                      const QXmlAttributes& attributes) override;
    bool endElement(const QString& namespaceURI, const QString& localName, const QString& qName) override;
    bool characters(const QString& text) override;

    // Keeps blanks, trims and reduces line breaks and tabs; a text of
    // whitespace only becomes empty.
    static QString normaliseText(const QString& text);

private:
    void startConnection(const QXmlAttributes& attributes);
    void startScene(const QXmlAttributes& attributes);
    void startPanel(const QXmlAttributes& attributes);
    void startControl(const QXmlAttributes& attributes);
    void endPropertyChild(const QString& name);
    // The text read since the last element boundary, handled as one.
    void dispatchPendingText();
    void dispatchText(const QString& key, const QString& group, const QString& text);
    void dispatchAttribute(const QString& key, const QString& group, const QString& text);
    void setFileVersion(const QString& key, const QString& text);
    void applyBinding(const QString& key, const QString& text);
    void bindControl(const QString& connection);
    // Category "Chassis" and "Chassis|||7" finds the device with id 7; any
    // other text is a label.
    HNode* findNode(const QString& category, const QString& value);
    // The first device of the label, as a search of the design finds it.
    HNode* findDevice(const QString& label);
    void remember(HNode* pNode);

    QPointer<CComposite> m_pRootComposite;
    QPointer<HNode> m_pDesignRoot;
    MProject* m_pProject = nullptr;
    CCanvas* m_pCanvas = nullptr;

    QPointer<CComposite> m_pCurrentScene;
    QPointer<CComposite> m_pCurrentPanel;
    QPointer<CControl> m_pCurrentControl;
    QPointer<HNode> m_pConnectionNode;
    QString m_propertyName;
    // Kept from one control to the next; only a "block" resets the id and
    // category.
    QString m_block = QStringLiteral("uninitialized");
    int m_nodeId = -1;
    QString m_nodeCategory;

    QString m_pendingText;
    QList<QPointer<HNode>> m_createdNodes;
    // Devices found by their connection text in this parse: every control
    // names its device, and a search walks the whole design.
    QHash<QString, QPointer<HNode>> m_foundDevices;
    // The design's devices by label, the first of each label in the order a
    // search meets them; made on the first lookup and again after a
    // connection changed or added a device.
    QHash<QString, QPointer<HNode>> m_devicesByLabel;
    bool m_devicesIndexed = false;
};

#endif // XCONTROLHANDLER_H
