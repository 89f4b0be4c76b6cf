#ifndef HNODE_H
#define HNODE_H

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <initializer_list>

class HChassis;
class HNodeFactory;
class HRCGroupInfo;
class PProtocol;
class QAbstractItemModel;
class QModelIndex;
class QXmlAttributes;
class QXmlStreamWriter;

// Base of every node of the device design tree. It carries the fields that
// the design file's Property elements fill, a flags word for selection and
// pruning, and the virtual operations that the composites, devices, blocks
// and room-combining nodes override.
//
// Nodes have no QObject parent: a composite owns its children through its
// own ordered list. A node that is destroyed takes itself out of its
// parent's list, so no list is ever left holding a freed node.
class HNode : public QObject
{
    Q_OBJECT

public:
    // Bits of the flags word.
    enum Flag : quint32 {
        DeviceFlag = 1,
        RemovableFlag = 2,
        SelectedFlag = 4,
        MainDeviceFlag = 16,
        ChildSelectedFlag = 32,
    };

    // One of the searches by which HCounterpartFinder finds the node of an
    // earlier read that this node stands for. Nodes of one category follow
    // one rule, which lets the design reader index the candidates by their
    // keys.
    struct CounterpartSearch
    {
        QStringList keys;
        bool takeLast = false;
    };

    HNode();
    ~HNode() override;

    // One key made of texts, which no other texts make.
    static QString counterpartKey(std::initializer_list<QString> parts);

    // Value of the first attribute whose local name is `name` (case-sensitive),
    // empty when there is none.
    static QString xmlAttribute(const QString& name, const QXmlAttributes& attributes);

    void setFlags(quint32 mask) { m_flags |= mask; }
    void clearFlags(quint32 mask) { m_flags &= ~mask; }
    // True when every bit of the mask is set.
    bool testFlags(quint32 mask) const { return (m_flags & mask) == mask; }
    quint32 flags() const { return m_flags; }

    // "category", "id", "label", "title" or "typenum"; empty for other keys.
    QString getAttribute(const QString& key) const;
    // Label of the nearest device among this node and its ancestors, "???"
    // without one.
    QString getDeviceName() const;
    HChassis* findChassis();
    HNode* findChassisNode();

    QString getLabel(int i) const;
    QString getPortLabel(int i) const;
    // Range text ("max,min") stored for a property; null when absent.
    QString lookupValue(const QString& name) const;
    void storeProperty(const QString& name, const QXmlAttributes& attributes);
    // Card slot by which the processor addresses this I/O node's meter.
    int getMeterNumber() const;
    QString getPcProxyIp() const;
    bool substitutePhoneLabel(QString& text, bool prefixMode) const;

    HNode* parentNode() const { return m_pParent.data(); }
    PProtocol* protocol() const { return m_pProtocol; }

    const QString& label() const { return m_label; }
    void setLabel(const QString& label) { m_label = label; }
    const QString& title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    const QString& scriptFile() const { return m_scriptFile; }
    int module() const { return m_module; }
    int channel() const { return m_channel; }
    int index() const { return m_index; }
    // True only when the design gave the "index" property (or it was set).
    bool hasIndex() const { return m_indexGiven; }
    void setIndex(int index)
    {
        m_index = index;
        m_indexGiven = true;
    }
    int nodeID() const { return m_nodeID; }
    void setNodeID(int nodeID) { m_nodeID = nodeID; }
    const QString& typenum() const { return m_typenum; }
    void setTypenum(const QString& typenum) { m_typenum = typenum; }
    const QString& id() const { return m_id; }
    void setId(const QString& id) { m_id = id; }

    const QString& inLchNames() const { return m_inLchNames; }
    void setInLchNames(const QString& names) { m_inLchNames = names; }
    int logicCount() const { return m_logicCount; }
    // The "channelCount" property of an AMM block (not getChannelCount()).
    int channelCount() const { return m_channelCount; }
    int virtualIoCount() const { return m_virtualIoCount; }
    int teleconInputs() const { return m_teleconInputs; }
    int micInputs() const { return m_micInputs; }

    const QMap<QString, QString>& phoneLabels() const { return m_phoneLabels; }
    void setPhoneLabel(const QString& key, const QString& label) { m_phoneLabels.insert(key, label); }
    const QMap<QString, QString>& prefixLabels() const { return m_prefixLabels; }
    void setPrefixLabel(const QString& prefix, const QString& label) { m_prefixLabels.insert(prefix, label); }

    int roomNumber() const { return m_roomNumber; }
    void setRoomNumber(int roomNumber) { m_roomNumber = roomNumber; }
    int rcGroupNumber() const { return m_rcGroupNumber; }
    const QString& roomCombine() const { return m_roomCombine; }
    bool blockFlag() const { return m_blockFlag; }
    void setBlockFlag(bool set) { m_blockFlag = set; }
    const QString& levelMax() const { return m_levelMax; }
    const QString& levelMin() const { return m_levelMin; }
    const QMap<QString, QString>& ranges() const { return m_ranges; }
    const QStringList& inputLabels() const { return m_inputLabels; }
    bool countsSet() const { return m_countsSet; }
    bool levelsSet() const { return m_levelsSet; }
    void setLevelsSet(bool set) { m_levelsSet = set; }
    int portIndex() const { return m_portIndex; }
    void setPortIndex(int portIndex) { m_portIndex = portIndex; }
    int pinIndex() const { return m_pinIndex; }
    void setPinIndex(int pinIndex) { m_pinIndex = pinIndex; }
    const QStringList& portLabels() const { return m_portLabels; }
    bool isGwxComponent() const { return m_isGwxComponent; }
    void setGwxComponent(bool set) { m_isGwxComponent = set; }
    // The design's main device; null once that node is destroyed.
    HNode* mainDevice() const { return m_pMainDevice.data(); }
    void setMainDevice(HNode* device) { m_pMainDevice = device; }
    bool pcProxyOnly() const { return m_pcProxyOnly; }
    void setPcProxyOnly(bool set) { m_pcProxyOnly = set; }
    const QString& pcProxyIp() const { return m_pcProxyIp; }
    void setPcProxyIp(const QString& address) { m_pcProxyIp = address; }

    // Overridable operations; the base behaviour is the leaf's.
    virtual void parseProperty(const QXmlAttributes& attributes);
    virtual void parseAssign(const QXmlAttributes& attributes, bool merge);
    virtual void setAttribute(const QString& name, const QString& value);
    virtual void onAttributeSet(const QString& name);
    virtual bool completeParse();
    virtual bool writeXml(QXmlStreamWriter& writer);
    virtual void updateFrom(HNode* other);
    virtual HNode* findByCategory(const QString& category);
    virtual HNode* findById(int id);
    virtual HNode* findByCategoryAndId(const QString& category, int id);
    virtual HNode* findByAttribute(const QString& key, const QString& value);
    virtual HNode* findByCategoryAndAttribute(const QString& category, const QString& key, const QString& value);
    virtual bool removeChild(HNode* node);
    // The delete operations answer true when the node is gone: it destroyed
    // itself (and left its parent's list), or it asks its parent to drop it.
    virtual bool deleteUnselected();
    virtual void clearSelection();
    virtual bool deleteBySelection(bool selected);
    virtual void setSelected(bool selected);
    virtual bool isSelected() const;
    virtual void clearMergeFlag(bool keep);
    virtual bool collectByCategory(const QString& category, QList<HNode*>* list);
    virtual bool collectMainChassis(QList<HNode*>* list);
    // Stable sort by index; a node without one counts as -1.
    virtual void sortNodes(QList<HNode*>* list);
    virtual bool collectByType(const QString& type, QList<HNode*>* list);
    virtual void connectInterface(QObject* receiver);
    virtual void clearChildSelected();
    virtual bool deleteUnprotected();
    virtual void dump();
    virtual bool isConnected() const;
    virtual void clearList(QString& text);
    virtual bool checkNode();
    virtual void addChild(HNode* node);
    virtual void moveToEnd(HNode* node);
    virtual HNode* child(int index) const;
    virtual void childAdded(HNode* node);
    virtual void updateRCGroupInfo(HChassis* device, const QString& groupId);
    virtual void registerRoomCombiner(HRCGroupInfo* roomCombiner);
    virtual void setRCGroupName(int groupNumber, const QString& name);
    virtual void buildRooms(HNodeFactory* factory, bool merge);
    virtual void clickRoomControl();
    virtual QString getColor(int room) const;
    virtual int getRCState() const;
    virtual void setRCState(int state);
    virtual QStringList getRCGroupInfo() const;
    virtual void getCombinedRoomNames(int room, QStringList& names) const;
    virtual bool isQueryPending() const;
    virtual QString getQueryCommand();
    virtual void handleQueryResponse(const QString& reply);
    virtual QString getRoomNames() const;
    // The text of the node's property of that name, what a drop site
    // compares with the control type it takes; null when the node has none
    // (no node keeps such properties yet).
    virtual QString findProperty(const QString& name) const;
    virtual void setProtocol(PProtocol* protocol);
    virtual HNode* selectParent(HNode* mainDevice, HNode* activeDevice);
    virtual QString getChannelLabel(int channel) const;
    virtual int getCardPin(int channel) const;
    virtual QString getPlatform() const;
    // The keys under which this node is found as a candidate.
    virtual QStringList counterpartKeys() const;
    // This node's searches, in order of preference.
    virtual QList<CounterpartSearch> counterpartSearches() const;
    // Not to be overridden: the design reader's index answers as this does,
    // from the keys and searches above.
    HNode* findCounterpart(HNode* otherTree);
    virtual QString getCategory() const;
    virtual void setParentNode(HNode* parent);
    // The row of a design tree that stands for this node; invalid when the
    // node has none.
    virtual QModelIndex findModelItem(const QAbstractItemModel* model) const;
    virtual bool takeLists(QStringList& names, QList<int>& ids) const;
    virtual bool takeLabels(QStringList& labels) const;
    virtual int getChannelCount() const;
    virtual int indexOfLabel(const QString& label) const;

protected:
    // The keys of a node matched by its title together with its label (the
    // first key) or its node id (the second).
    QStringList titledCounterpartKeys() const;

signals:
    void queryResponseReady();
    void updateComboColorList();
    void updateRoomColor(const QString& colour, int roomNumber);
    void sendMessage(const QString& message, int roomNumber);
    void showErrorDialog(const QString& text, int roomNumber);

private:
    bool parseNamedProperty(const QString& name, const QString& value);
    void parseAmmProperty(const QString& name, const QString& value);
    void parseRoomCombinerProperty(const QString& name, const QString& value, const QXmlAttributes& attributes);
    void parseBlockProperty(const QString& name, const QString& value, const QXmlAttributes& attributes);
    void takeLevel(const QXmlAttributes& attributes);
    void takeRange(const QString& name, const QXmlAttributes& attributes);
    HNode* topOfWalk();

    QPointer<HNode> m_pParent;
    PProtocol* m_pProtocol = nullptr;
    QString m_label;
    QString m_title;
    QString m_scriptFile;
    int m_module = 0;
    int m_channel = 0;
    int m_index = 0;
    bool m_indexGiven = false;
    int m_nodeID = 0;
    QString m_typenum;
    QString m_id;
    quint32 m_flags = RemovableFlag;
    QString m_inLchNames;
    int m_logicCount = 0;
    int m_channelCount = -1;
    int m_virtualIoCount = 0;
    int m_teleconInputs = -1;
    int m_micInputs = -1;
    QMap<QString, QString> m_phoneLabels;
    QMap<QString, QString> m_prefixLabels;
    int m_roomNumber = -1;
    int m_rcGroupNumber = -1;
    QString m_roomCombine;
    bool m_blockFlag = false;
    QString m_levelMax;
    QString m_levelMin;
    QMap<QString, QString> m_ranges;
    QStringList m_inputLabels;
    bool m_countsSet = false;
    bool m_levelsSet = false;
    int m_portIndex = -1;
    int m_pinIndex = -1;
    QStringList m_portLabels;
    bool m_isGwxComponent = false;
    QPointer<HNode> m_pMainDevice;
    bool m_pcProxyOnly = false;
    QString m_pcProxyIp;
};

#endif // HNODE_H
