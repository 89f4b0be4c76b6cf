#ifndef HCOMPOSITE_H
#define HCOMPOSITE_H

#include "HNode.h"

#include <functional>

class MProject;

// A design node that owns an ordered list of child nodes and turns the
// node operations into tree-wide searches, collections, selections and
// deletions by handing them on to its children in list order. Null entries
// are skipped everywhere.
class HComposite : public HNode
{
    Q_OBJECT

public:
    HComposite();
    ~HComposite() override;

    int childCount() const { return m_children.size(); }

    // Reads a design file into this node, the design root, merging into the
    // nodes already here when asked. A read that fails (a file that cannot be
    // opened, malformed XML, a design saved before version 4.2) leaves no
    // node behind and puts the text the user is to read in pFailure; the
    // answer is whether the read succeeded.
    bool loadDesignFile(const QString& path, bool merge, MProject* project, QString* pFailure = nullptr);
    // The text loadDesignFile would fail with for the file, found without
    // building anything; empty when the file would be read. The text names
    // the file as shownName: the user knows an extracted design only by
    // its package.
    static QString designFileFailure(const QString& path, const QString& shownName);

    bool writeXml(QXmlStreamWriter& writer) override;
    HNode* findByCategory(const QString& category) override;
    HNode* findById(int id) override;
    HNode* findByCategoryAndId(const QString& category, int id) override;
    HNode* findByAttribute(const QString& key, const QString& value) override;
    HNode* findByCategoryAndAttribute(const QString& category, const QString& key, const QString& value) override;
    bool removeChild(HNode* node) override;
    bool deleteUnselected() override;
    void clearSelection() override;
    bool deleteBySelection(bool selected) override;
    bool isSelected() const override;
    void clearMergeFlag(bool keep) override;
    bool collectByCategory(const QString& category, QList<HNode*>* list) override;
    bool collectMainChassis(QList<HNode*>* list) override;
    bool collectByType(const QString& type, QList<HNode*>* list) override;
    void connectInterface(QObject* receiver) override;
    void clearChildSelected() override;
    bool deleteUnprotected() override;
    void dump() override;
    void addChild(HNode* node) override;
    void moveToEnd(HNode* node) override;
    // Moves the children given, in the order given, to the end of the list
    // in one pass, as moveToEnd of each in turn would; a node given twice
    // ends where its last mention puts it.
    void moveToEnd(const QList<HNode*>& nodes);
    HNode* child(int index) const override;
    void updateRCGroupInfo(HChassis* device, const QString& groupId) override;
    void setProtocol(PProtocol* protocol) override;
    QString getCategory() const override;

protected:
    void deleteChildren();
    // The first non-null answer of the children, in list order.
    HNode* findInChildren(const std::function<HNode*(HNode*)>& find) const;
    // Empties the list, then lets every child add to it. Each child collects
    // into a list of its own, so a nested composite that empties its list
    // first cannot wipe what its siblings found.
    bool collectFromChildren(QList<HNode*>* list, const std::function<void(HNode*, QList<HNode*>*)>& collect) const;
    // Runs a delete operation on every child. A child that answers true is
    // out of the list afterwards: it either destroyed itself, or it is still
    // alive and asks to be dropped, and is then freed here.
    void deleteChildrenWhere(const std::function<bool(HNode*)>& deleteChild);

    QList<HNode*> m_children;
};

#endif // HCOMPOSITE_H
