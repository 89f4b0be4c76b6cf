/*
 * Qt Test cases for the drop-list widget: where its entry texts and values come from, how a choice
 * is sent, how a device reply moves the shown entry, and how its popup takes and releases the
 * modal slot. init builds a fresh widget harness, control, TStrV transform and recording protocol
 * for each test, and cleanup tears them down. createList binds the control to a node and makes a
 * "droplist" widget from the harness. createBoundList also attaches the transform, protocol and
 * attributes, so choices show up as recorded calls and replies set through the transform reach the
 * list. Most tests feed "name=value" keys through parseWidgetProperty, then compare items(),
 * values() or QML properties.
 */
#include "../design/PropertyAttributes.h"
#include "../document/FakeModel.h"

#include "CControl.h"
#include "HBlock.h"
#include "HChassis.h"
#include "HGroup.h"
#include "HParameterSetList.h"
#include "OnlineProcessor.h"
#include "RecordingProtocol.h"
#include "TStrV.h"
#include "TestEnvironment.h"
#include "VModeManager.h"
#include "WDelegate.h"
#include "WDropList.h"
#include "WidgetHarness.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using sra::test::RecordingProtocol;
using sra::test::WidgetHarness;

namespace {

// A Selector block: its labels are its item text.
class LabelNode : public HNode
{
public:
    // The texts takeLabels hands out, set directly by each test; empty strings stay as entries.
    QStringList labels;
    // Always copies the labels and reports success, so a list reading labels from this node gets
    // all of them, empty ones included.
    bool takeLabels(QStringList& out) const override
    {
        out = labels;
        return true;
    }
};

// The node a drop list is bound to in a table row.
enum class Bound { None, Plain, Labels, ParameterSetList };

struct Entries
{
    QStringList items;
    QList<int> values;
};

// Splits each key at its first '=': "index=5,7" gives name "index" and value "5,7", and "item="
// gives an empty value. A refused key marks the test failed and ends this helper, but the calling
// test goes on; the key is printed in the failure message.
void parseKeys(WWidget* pWidget, const QStringList& keys)
{
    for (const QString& key : keys)
        QVERIFY2(pWidget->parseWidgetProperty(key.section('=', 0, 0), key.section('=', 1)), qPrintable(key));
}

} // namespace

// Lets QTest::addColumn<Bound> and QFETCH carry the enum through the data tables.
Q_DECLARE_METATYPE(Bound)

// The drop list with its own QML file and the program's popup list: where
// its entries come from, choosing one, and following the device's value.
class TestDropList : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init before and cleanup after every test function, data rows included.
    void init();
    void cleanup();
    void sources_data();
    void sources();
    void listFile_data();
    void listFile();
    void siblingsSortedByIndex();
    void groupMembers();
    void layoutKeys_data();
    void layoutKeys();
    void choosing_data();
    void choosing();
    void popupIsTheModalObjectUntilItCloses();
    void secondPopupReleasesTheFirst();
    void tapOpensThePopupAndItsChoiceIsSent();
    void deviceValues_data();
    void deviceValues();
    void mismatchedListsStayWithinBounds();
    void index1ForQuerySelectsTheSetQuery_data();
    void index1ForQuerySelectsTheSetQuery();
    void chosenEntryReachesTheProcessor();

private:
    // A null node leaves the control without a chassis.
    WDropList* createList(HNode* pNode = nullptr);
    // A list bound through a transform to a recording protocol.
    WDropList* createBoundList(HNode* pNode, const QStringList& keys);

    // Recreated in init for each test; the widgets it creates are destroyed with it.
    std::unique_ptr<WidgetHarness> m_pHarness;
    std::unique_ptr<CControl> m_pControl;
    // Gets the control's attributes in createBoundList; tests set reply texts on it to stand in
    // for device replies.
    std::unique_ptr<TStrV> m_pTransform;
    // Records each call the list makes, so tests can count "setParameterValue" and read each
    // call's integer data.
    std::unique_ptr<RecordingProtocol> m_pProtocol;
};

void TestDropList::init()
{
    m_pHarness = std::make_unique<WidgetHarness>();
    m_pControl = std::make_unique<CControl>();
    m_pTransform = std::make_unique<TStrV>();
    m_pProtocol = std::make_unique<RecordingProtocol>();
    // Popups are parented to the canvas object, which the popup test checks against the harness
    // root item.
    VModeManager::instance()->setCanvasObject(m_pHarness->rootItem());
}

void TestDropList::cleanup()
{
    // The manager is a singleton that outlives the test, so its modal and canvas pointers are
    // cleared before the objects they point at are destroyed.
    VModeManager::instance()->setModalObject(nullptr);
    VModeManager::instance()->setCanvasObject(nullptr);
    m_pHarness.reset();
    m_pControl.reset();
    m_pTransform.reset();
    m_pProtocol.reset();
    // Destroys objects queued for deferred deletion, such as closed popups, before the next test
    // starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

WDropList* TestDropList::createList(HNode* pNode)
{
    m_pControl->setChassis(pNode);
    // qobject_cast returns null if the created widget is not a WDropList; callers check for that
    // with QVERIFY.
    return qobject_cast<WDropList*>(m_pHarness->create("droplist", m_pControl.get()));
}

WDropList* TestDropList::createBoundList(HNode* pNode, const QStringList& keys)
{
    WDropList* pList = createList(pNode);
    if (!pList)
        return nullptr;
    // The keys are parsed before the transform and protocol are attached, so the entry lists and
    // index1ForQuery are already set when they arrive; the index1ForQuery test reads the result
    // from the transform afterward.
    parseKeys(pList, keys);
    m_pTransform->setAttributes(&m_pControl->attributes());
    pList->setTransform(m_pTransform.get());
    pList->setProtocol(m_pProtocol.get());
    pList->setAttributes(&m_pControl->attributes());
    return pList;
}

void TestDropList::sources_data()
{
    QTest::addColumn<Bound>("bound");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QList<int>>("values");

    // Texts are split at commas and numbered from 1 when no index key is given.
    QTest::newRow("msg") << Bound::None << QStringList { "msg=a,b,c" } << QStringList { "a", "b", "c" }
                         << QList<int> { 1, 2, 3 };
    // The texts stop at the first empty part, so "a,,c" gives only "a".
    QTest::newRow("msg ends at an empty part") << Bound::None << QStringList { "msg=a,,c" } << QStringList { "a" }
                                               << QList<int> { 1 };
    // A zero-based index list is shifted up by one: "0,1,2" gives 1,2,3.
    QTest::newRow("index from 0 counts from 1") << Bound::None << QStringList { "msg=a,b,c", "index=0,1,2" }
                                                << QStringList { "a", "b", "c" } << QList<int> { 1, 2, 3 };
    QTest::newRow("index kept") << Bound::None << QStringList { "msg=a,b", "index=5,7" } << QStringList { "a", "b" }
                                << QList<int> { 5, 7 };
    // "x" reads as 0, so the list counts from 0 and is shifted: 0,3 becomes 1,4.
    QTest::newRow("index not a number is 0") << Bound::None << QStringList { "msg=a,b", "index=x,3" }
                                             << QStringList { "a", "b" } << QList<int> { 1, 4 };
    // The texts and values are cut to the shorter of the two lists.
    QTest::newRow("fewer values cut the texts") << Bound::None << QStringList { "msg=a,b,c", "index=5,7" }
                                                << QStringList { "a", "b" } << QList<int> { 5, 7 };
    QTest::newRow("more values are cut") << Bound::None << QStringList { "msg=a,b", "index=1,2,3" }
                                         << QStringList { "a", "b" } << QList<int> { 1, 2 };
    QTest::newRow("msg replaces what was there") << Bound::None << QStringList { "msg=a,b,c", "msg=d" }
                                                 << QStringList { "d" } << QList<int> { 1 };
    // The item value is not used; the node's labels become the texts, numbered from 1.
    QTest::newRow("item: the labels as msg") << Bound::Labels << QStringList { "item=ignored" }
                                             << QStringList { "Mic", "Line" } << QList<int> { 1, 2 };
    QTest::newRow("item without labels empties") << Bound::Plain << QStringList { "msg=a", "item=" }
                                                 << QStringList {} << QList<int> {};
    QTest::newRow("item without a node does nothing") << Bound::None << QStringList { "msg=a", "item=" }
                                                      << QStringList { "a" } << QList<int> { 1 };
    // sourceList numbers the labels from 0 and keeps the empty third label.
    QTest::newRow("sourceList from 0, empty labels kept")
            << Bound::Labels << QStringList { "sourceList=" } << QStringList { "Mic", "Line", "", "Aux" }
            << QList<int> { 0, 1, 2, 3 };
    QTest::newRow("sourceList without labels keeps the list")
            << Bound::Plain << QStringList { "msg=a,b", "sourceList=" } << QStringList { "a", "b" }
            << QList<int> { 1, 2 };
    QTest::newRow("sourceList without a node keeps the list")
            << Bound::None << QStringList { "msg=a", "sourceList=" } << QStringList { "a" } << QList<int> { 1 };
    // The set list has one id "4" and two names, so the names are cut to one entry, Day with value
    // 4.
    QTest::newRow("node ItemAndIndexes: names cut to the ids")
            << Bound::ParameterSetList << QStringList { "node=ItemAndIndexes" } << QStringList { "Day" }
            << QList<int> { 4 };
    // On a node that is not a parameter-set list, the ItemAndIndexes key leaves the earlier list
    // as it was.
    QTest::newRow("node ItemAndIndexes on another node keeps the list")
            << Bound::Labels << QStringList { "msg=a", "node=ItemAndIndexes" } << QStringList { "a" }
            << QList<int> { 1 };
}

void TestDropList::sources()
{
    QFETCH(Bound, bound);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, items);
    QFETCH(QList<int>, values);

    HNode plain;
    LabelNode labels;
    labels.labels = QStringList { "Mic", "Line", "", "Aux" };
    HParameterSetList setList;
    HNode day;
    day.setLabel("Day");
    HNode night;
    night.setLabel("Night");
    // One id paired with two set nodes, giving names and ids of different lengths.
    setList.addTarget("4", { &day, &night });
    // Indexed by the Bound value, so this order must match the enum: None, Plain, Labels,
    // ParameterSetList.
    HNode* nodes[] = { nullptr, &plain, &labels, &setList };

    WDropList* pList = createList(nodes[static_cast<int>(bound)]);
    QVERIFY(pList);
    parseKeys(pList, keys);
    QCOMPARE(pList->items(), items);
    QCOMPARE(pList->values(), values);
}

void TestDropList::listFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("warning");

    // Exactly MaxListFileLines lines is still read; the "1001 lines" row adds one more line and is
    // refused.
    const QByteArray thousandLines = QByteArray("x\n").repeated(WDropList::MaxListFileLines);
    // "\r\n" endings are stripped, and the blank line becomes an empty entry.
    QTest::newRow("present") << "sources.txt" << QByteArray("CD\nTuner\r\n\nAux\n") << QStringList { "CD", "Tuner", "", "Aux" }
                             << QString();
    QTest::newRow("1000 lines") << "long.txt" << thousandLines
                                << QStringList(WDropList::MaxListFileLines, "x") << QString();
    // In the failing rows the list ends up empty, so the "before" text set in the test does not
    // survive.
    QTest::newRow("missing") << "absent.txt" << QByteArray() << QStringList {} << "cannot open the list file";
    QTest::newRow("parent folder") << "../outside.txt" << QByteArray() << QStringList {} << "not a plain file name";
    QTest::newRow("sub folder") << "sub/inner.txt" << QByteArray() << QStringList {} << "not a plain file name";
    QTest::newRow("backslash") << "..\\outside.txt" << QByteArray() << QStringList {} << "not a plain file name";
    QTest::newRow("absolute") << "/etc/hostname" << QByteArray() << QStringList {} << "not a plain file name";
    // The link has a plain name beside the panel but points at the file outside the folder, and it
    // is not read.
    QTest::newRow("link out of the folder") << "link.txt" << QByteArray() << QStringList {}
                                            << "cannot open the list file";
    QTest::newRow("1001 lines") << "longer.txt" << thousandLines + "y\n" << QStringList {} << "more than 1000 lines";
    // One byte over the size limit is enough to be refused.
    QTest::newRow("too large") << "large.txt" << QByteArray(WDropList::MaxListFileBytes + 1, 'x') << QStringList {}
                               << "larger than";
}

// The list file comes with the panel, which may come from anywhere: only a
// plain name beside the panel file is read, within the bounds.
void TestDropList::listFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(QStringList, items);
    QFETCH(QString, warning);

    // Layout: root/outside.txt, root/panel/sub/inner.txt, and root/panel/link.txt linking to the
    // outside file; the panel folder is the only one the list may read.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkpath("panel/sub"));
    const QString folder = root.filePath("panel");
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(write(root.filePath("outside.txt"), "secret\n"));
    QVERIFY(write(folder + "/sub/inner.txt", "inner\n"));
    QVERIFY(QFile::link(root.filePath("outside.txt"), folder + "/link.txt"));
    // Empty contents means no file is written, for the missing file and for each refused name.
    if (!contents.isEmpty())
        QVERIFY(write(folder + "/" + name, contents));
    // The list file name is looked up beside this panel path; the file itself need not exist.
    WDelegate::instance()->setPanelPath(folder + "/panel.cpf");

    WDropList* pList = createList();
    QVERIFY(pList);
    QVERIFY(pList->parseWidgetProperty("msg", "before"));
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
    QVERIFY(pList->parseWidgetProperty("file", name));
    QCOMPARE(pList->items(), items);
    QCOMPARE(pList->values().size(), items.size());
    // Values are numbered from 1, so the last one equals the entry count.
    if (!items.isEmpty())
        QCOMPARE(pList->values().last(), items.size());
    // The delegate is a singleton, so the panel path is cleared for later tests.
    WDelegate::instance()->setPanelPath(QString());
}

// Siblings of the bound node's category, in index order (stable), and
// only those the design gave an index.
void TestDropList::siblingsSortedByIndex()
{
    HChassis device;
    const struct
    {
        const char* name;
        int index;
    } blocks[] = { { "Third", 3 }, { "None", -1 }, { "First", 1 }, { "Third too", 3 }, { "Zero", 0 } };
    QList<HBlock*> nodes;
    for (const auto& entry : blocks) {
        auto* pBlock = new HBlock;
        pBlock->setLabel(entry.name);
        if (entry.index >= 0)
            pBlock->setIndex(entry.index);
        device.addChild(pBlock);
        nodes << pBlock;
    }
    // A group with index 2 is in another category and does not appear among the bound block's
    // siblings.
    auto* pOtherCategory = new HGroup;
    pOtherCategory->setIndex(2);
    device.addChild(pOtherCategory);

    // The list is bound to "Third", the first block; the result lists all indexed blocks in index
    // order, with their indices as values.
    WDropList* pList = createList(nodes.first());
    QVERIFY(pList);
    QVERIFY(pList->parseWidgetProperty("node", "Sources"));
    QCOMPARE(pList->items(), (QStringList { "Zero", "First", "Third", "Third too" }));
    QCOMPARE(pList->values(), (QList<int> { 0, 1, 3, 3 }));

    // A node without a parent supplies nothing: the list stays.
    HBlock orphan;
    WDropList* pOrphanList = createList(&orphan);
    QVERIFY(pOrphanList->parseWidgetProperty("msg", "a"));
    QVERIFY(pOrphanList->parseWidgetProperty("node", "Sources"));
    QCOMPARE(pOrphanList->items(), QStringList { "a" });
}

void TestDropList::groupMembers()
{
    HChassis device;
    device.setTitle("LUM-530");
    auto* pTarget = new HBlock;
    pTarget->setNodeID(12);
    pTarget->setLabel("Source Select 1");
    device.addChild(pTarget);
    auto* pGroup = new HGroup;
    device.addChild(pGroup);
    pGroup->setLabel("Group 3");
    parseProperty(*pGroup, "groupType", "Selector");
    // Three assignments to node 12's name1 property; their values become the group's member texts.
    for (const char* member : { "Mic", "Line", "Aux" })
        pGroup->parseAssign(xmlAttributes({ { "targetID", "12" }, { "targetProp", "name1" }, { "targetValue", member } }),
                            false);
    QCOMPARE(pGroup->targetValues().size(), 3);

    WDropList* pList = createList(pGroup);
    QVERIFY(pList);
    QVERIFY(pList->parseWidgetProperty("group", ""));
    QCOMPARE(pList->items(), (QStringList { "Mic", "Line", "Aux" }));
    QCOMPARE(pList->values(), (QList<int> { 1, 2, 3 }));
    // By this point the group's label matches its target block's label.
    QCOMPARE(pGroup->label(), QString("Source Select 1"));

    // The members are appended to the texts that were there, the values
    // start again: the lists are cut to the same length.
    QVERIFY(pList->parseWidgetProperty("msg", "x"));
    QVERIFY(pList->parseWidgetProperty("group", ""));
    // Trace: "msg=x" leaves texts {x} and values {1}; the group appends Mic, Line, Aux and sets
    // values 1,2,3; both are cut to three, which drops Aux.
    QCOMPARE(pList->items(), (QStringList { "x", "Mic", "Line" }));
    QCOMPARE(pList->values(), (QList<int> { 1, 2, 3 }));

    // On a node that is no group nothing changes.
    WDropList* pOther = createList(pTarget);
    QVERIFY(pOther->parseWidgetProperty("msg", "a"));
    QVERIFY(pOther->parseWidgetProperty("group", ""));
    QCOMPARE(pOther->items(), QStringList { "a" });
}

void TestDropList::layoutKeys_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("hasBorder") << "hasBorder" << "0" << true << "hasBorder" << QVariant(0);
    // A hasBorder value that is not a number reads as 0, and the key is still taken.
    QTest::newRow("hasBorder not a number") << "hasBorder" << "yes" << true << "hasBorder" << QVariant(0);
    // The align text is matched without regard to case; the values are Qt's AlignHCenter 4,
    // AlignRight 2 and AlignLeft 1, and unknown words fall back to left.
    QTest::newRow("align center") << "align" << "Center" << true << "horizontalAlignment" << QVariant(4);
    QTest::newRow("align right") << "align" << "right" << true << "horizontalAlignment" << QVariant(2);
    QTest::newRow("align other") << "align" << "middle" << true << "horizontalAlignment" << QVariant(1);
    QTest::newRow("geometry first") << "width" << "80" << true << "width" << QVariant(80.0);
    // "Msg" is refused, so nothing is shown and currentText stays empty.
    QTest::newRow("keys are case-sensitive") << "Msg" << "a,b" << false << "currentText" << QVariant(QString());
}

void TestDropList::layoutKeys()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(bool, taken);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);
    WDropList* pList = createList();
    QVERIFY(pList);
    QCOMPARE(pList->parseWidgetProperty(name, value), taken);
    // getQmlProperty takes a C string, so the property name is converted to Latin-1 first.
    QCOMPARE(pList->getQmlProperty(property.toLatin1().constData()), expected);
}

void TestDropList::choosing_data()
{
    QTest::addColumn<bool>("parameterSetList");
    QTest::addColumn<QString>("index1ForQuery");
    QTest::addColumn<QList<int>>("choices");
    QTest::addColumn<QList<int>>("sent");
    QTest::addColumn<int>("shown");

    // Entries a, b, c with values 5, 7, 9.
    QTest::newRow("a choice sends its value") << false << "" << QList<int> { 1 } << QList<int> { 7 } << 1;
    // Choosing 2 sends 9 and shows c; choosing 2 again sends nothing, since it is already shown.
    QTest::newRow("the shown entry again sends nothing")
            << false << "" << QList<int> { 2, 2 } << QList<int> { 9 } << 2;
    // Nothing is shown at first, so after -1 the index stays -1.
    QTest::newRow("the popup's -1 only closes") << false << "" << QList<int> { -1 } << QList<int> {} << -1;
    QTest::newRow("past the end does nothing") << false << "" << QList<int> { 3 } << QList<int> {} << -1;
    // For a parameter-set list, choosing the shown entry again sends its value again.
    QTest::newRow("parameter sets: the shown set again")
            << true << "" << QList<int> { 1, 1 } << QList<int> { 7, 7 } << 1;
    // With index1ForQuery 2 on a set list, the entry's position plus one is sent instead of its
    // value: 0 sends 1, and 2 sends 3.
    QTest::newRow("parameter sets, index1ForQuery 2 sends i+1")
            << true << "2" << QList<int> { 0, 2 } << QList<int> { 1, 3 } << 2;
    // Outside a set list, index1ForQuery does not change what is sent: choice 0 still sends 5.
    QTest::newRow("index1ForQuery 2 outside parameter sets")
            << false << "2" << QList<int> { 0 } << QList<int> { 5 } << 0;
}

void TestDropList::choosing()
{
    QFETCH(bool, parameterSetList);
    QFETCH(QString, index1ForQuery);
    QFETCH(QList<int>, choices);
    QFETCH(QList<int>, sent);
    QFETCH(int, shown);

    HParameterSetList setList;
    HNode plain;
    QStringList keys { "msg=a,b,c", "index=5,7,9" };
    if (!index1ForQuery.isEmpty())
        keys << "index1ForQuery=" + index1ForQuery;
    // The cast gives both branches of the conditional one pointer type.
    WDropList* pList = createBoundList(parameterSetList ? static_cast<HNode*>(&setList) : &plain, keys);
    QVERIFY(pList);
    for (int choice : choices)
        pList->listSelect(choice);

    QList<int> sentValues;
    // The integer data of each recorded call, in the order the calls were made.
    for (const RecordingProtocol::TransformCall& call : m_pProtocol->calls())
        sentValues << call.dataInt;
    QCOMPARE(sentValues, sent);
    QCOMPARE(pList->currentIndex(), shown);
    QCOMPARE(pList->getQmlProperty("currentIndex").toInt(), shown);
    // The texts are the single letters a, b, c, so 'a' + shown is the expected text, and -1 means
    // nothing is shown.
    QCOMPARE(pList->getQmlProperty("currentText").toString(), shown >= 0 ? QString(QChar('a' + shown)) : QString());
}

// Builds the program's popup list from its QML resource in the harness engine; on failure it
// prints the component errors and returns null, which callers check.
QObject* createPopup(WidgetHarness& harness)
{
    QQmlComponent component(harness.engine(), QUrl("qrc:/qml/objects/QmlPopupList.qml"));
    QObject* pPopup = component.create(harness.engine()->rootContext());
    if (!pPopup)
        qWarning() << component.errors();
    return pPopup;
}

void TestDropList::popupIsTheModalObjectUntilItCloses()
{
    WDropList* pList = createBoundList(nullptr, { "msg=a,b,c" });
    QVERIFY(pList);
    // Shows b and records one setParameterValue call before the popup opens.
    pList->listSelect(1);
    // A QPointer becomes null once the popup is deleted, which QTRY_VERIFY waits for below.
    QPointer<QObject> pPopup = createPopup(*m_pHarness);
    QVERIFY(pPopup);
    pList->popupList(pPopup);

    QCOMPARE(VModeManager::instance()->modalObject(), pPopup.data());
    QCOMPARE(qobject_cast<QQuickItem*>(pPopup.data())->parentItem(), m_pHarness->rootItem());
    QCOMPARE(pPopup->property("model").toStringList(), (QStringList { "a", "b", "c" }));
    QCOMPARE(pPopup->property("currentIndex").toInt(), 1);

    // Choosing -1 only closes: the list drops the popup, the modal slot is cleared, and the popup
    // is deleted later. The only recorded call is still the one from listSelect.
    QMetaObject::invokeMethod(pPopup, "choose", Q_ARG(QVariant, -1));
    QVERIFY(!pList->popup());
    QVERIFY(!VModeManager::instance()->modalObject());
    QTRY_VERIFY(!pPopup);
    QCOMPARE(m_pProtocol->count("setParameterValue"), 1);
    QCOMPARE(pList->currentIndex(), 1);
}

void TestDropList::secondPopupReleasesTheFirst()
{
    WDropList* pList = createBoundList(nullptr, { "msg=a,b" });
    QVERIFY(pList);
    QPointer<QObject> pFirst = createPopup(*m_pHarness);
    QPointer<QObject> pSecond = createPopup(*m_pHarness);
    pList->popupList(pFirst);
    // Opening a second popup replaces the first as the modal object, and the first is deleted.
    pList->popupList(pSecond);
    QCOMPARE(VModeManager::instance()->modalObject(), pSecond.data());
    QTRY_VERIFY(!pFirst);
    // The old popup's choice can no longer reach the list.
    QCOMPARE(pList->popup(), pSecond.data());
    QMetaObject::invokeMethod(pSecond, "choose", Q_ARG(QVariant, 0));
    QCOMPARE(m_pProtocol->count("setParameterValue"), 1);
    QTRY_VERIFY(!pSecond);
}

void TestDropList::tapOpensThePopupAndItsChoiceIsSent()
{
    WDropList* pList = createBoundList(nullptr, { "msg=a,b,c", "index=5,7,9" });
    QVERIFY(pList);
    QObject* pItem = pList->qmlItem();
    // The QML item's openPopup makes the popup itself, so the test reads it back through popup().
    QVERIFY(QMetaObject::invokeMethod(pItem, "openPopup"));
    QObject* pPopup = pList->popup();
    QVERIFY(pPopup);
    QCOMPARE(VModeManager::instance()->modalObject(), pPopup);
    QVERIFY(pPopup->property("visible").toBool());
    QCOMPARE(pPopup->property("model").toStringList(), (QStringList { "a", "b", "c" }));

    // Choosing 2 sends its value 9, shows c and clears the modal object.
    QMetaObject::invokeMethod(pPopup, "choose", Q_ARG(QVariant, 2));
    QCOMPARE(m_pProtocol->count("setParameterValue"), 1);
    QCOMPARE(m_pProtocol->calls().first().dataInt, 9);
    QCOMPARE(pItem->property("currentText").toString(), QString("c"));
    QVERIFY(!VModeManager::instance()->modalObject());
}

void TestDropList::deviceValues_data()
{
    QTest::addColumn<bool>("parameterSetList");
    QTest::addColumn<int>("reply");
    QTest::addColumn<int>("currentIndex");
    QTest::addColumn<QString>("shownText");

    // Entries a, b, c with values 5, 7, 9; "b" is shown before the reply.
    QTest::newRow("a value of the list") << false << 9 << 2 << "c";
    // A value that is not in the list sets the index to -1, but the shown text stays b.
    QTest::newRow("a value not in the list leaves the text") << false << 4 << -1 << "b";
    // For a set list a reply v selects entry v-1: 1 selects a. A reply of 8 gives index 7, past
    // the three entries, so the text stays; 0 gives -1.
    QTest::newRow("parameter set v-1") << true << 1 << 0 << "a";
    QTest::newRow("parameter set past the end keeps the text") << true << 8 << 7 << "b";
    QTest::newRow("parameter set 0") << true << 0 << -1 << "b";
}

void TestDropList::deviceValues()
{
    QFETCH(bool, parameterSetList);
    QFETCH(int, reply);
    QFETCH(int, currentIndex);
    QFETCH(QString, shownText);

    HParameterSetList setList;
    HNode plain;
    WDropList* pList =
            createBoundList(parameterSetList ? static_cast<HNode*>(&setList) : &plain, { "msg=a,b,c", "index=5,7,9" });
    QVERIFY(pList);
    m_pTransform->setReplyText("7");
    // For a set list, "2" sets the entry that shows b (2-1 = 1); the earlier "7" would point past
    // the end.
    if (parameterSetList)
        m_pTransform->setReplyText("2");
    QCOMPARE(pList->getQmlProperty("currentText").toString(), QString("b"));

    m_pTransform->setReplyText(QString::number(reply));
    QCOMPARE(pList->currentIndex(), currentIndex);
    QCOMPARE(pList->getQmlProperty("currentText").toString(), shownText);
    // Replies only move the shown entry; they never send a value back.
    QCOMPARE(m_pProtocol->count("setParameterValue"), 0);
}

// A parameter-set list's names and ids come from the design separately and
// need not match; a reply or a choice past the shorter one reads nothing.
void TestDropList::mismatchedListsStayWithinBounds()
{
    // The set list gets one id but three names, so the two lists differ in length until the widget
    // cuts them.
    HChassis device;
    auto* pSetList = new HParameterSetList;
    device.addChild(pSetList);
    QList<HNode*> sets;
    for (const char* name : { "Day", "Night", "Party" }) {
        auto* pSet = new HNode;
        pSet->setLabel(name);
        sets << pSet;
    }
    pSetList->addTarget("1", sets);
    WDropList* pList = createBoundList(pSetList, { "node=ItemAndIndexes" });
    QVERIFY(pList);
    QCOMPARE(pList->items().size(), pList->values().size());

    for (int reply : { 3, 2, 1 })
        m_pTransform->setReplyText(QString::number(reply));
    QCOMPARE(pList->getQmlProperty("currentText").toString(), QString("Day"));
    // Choice 2 is past the single entry and sends nothing; choice 0 sends one value.
    pList->listSelect(2);
    QCOMPARE(m_pProtocol->count("setParameterValue"), 0);
    pList->listSelect(0);
    QCOMPARE(m_pProtocol->count("setParameterValue"), 1);
    // The set nodes were never added under the device, so the test deletes them itself.
    qDeleteAll(sets);
}

void TestDropList::index1ForQuerySelectsTheSetQuery_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("index1");
    QTest::addColumn<int>("index2");
    // A value of 1 or 2 sets index1 to 2 and index2 to 0; 0, or text that is not a number, leaves
    // the control's 5 and 6.
    QTest::newRow("2 asks for the set") << "2" << 2 << 0;
    QTest::newRow("1 too") << "1" << 2 << 0;
    QTest::newRow("0 leaves the control's indices") << "0" << 5 << 6;
    QTest::newRow("not a number is 0") << "x" << 5 << 6;
}

void TestDropList::index1ForQuerySelectsTheSetQuery()
{
    QFETCH(QString, value);
    QFETCH(int, index1);
    QFETCH(int, index2);
    // Set before the list is bound, so the transform reads these indices when it gets the
    // attributes.
    m_pControl->attributes().setAttribute("list", "index1", "5");
    m_pControl->attributes().setAttribute("list", "index2", "6");
    WDropList* pList = createBoundList(nullptr, { "index1ForQuery=" + value });
    QVERIFY(pList);
    QCOMPARE(m_pTransform->getIndex1(), index1);
    QCOMPARE(m_pTransform->getIndex2(), index2);
}

// Choosing an entry on screen sets the parameter on the processor.
void TestDropList::chosenEntryReachesTheProcessor()
{
    FakeModel model;
    // Connects a fake processor to the model, so messages sent through its protocol reach the
    // processor's peer.
    sra::test::OnlineProcessor online(&model);
    QVERIFY(online.connect());
    sra::test::FakeProcessor& processor = online.processor;

    HNode node;
    node.setLabel("Source 1");
    CAttributes& attributes = m_pControl->attributes();
    attributes.setAttribute("list", "struct", "0");
    attributes.setAttribute("list", "index1", "1");
    m_pTransform->setNode(&node);
    WDropList* pList = createBoundList(&node, { "msg=CD,Tuner,Aux", "index=4,5,6" });
    QVERIFY(pList);
    // Replaces the recording protocol, so the choice goes to the processor instead of being
    // recorded.
    pList->setProtocol(&online.protocol);

    QVERIFY(QMetaObject::invokeMethod(pList->qmlItem(), "openPopup"));
    QVERIFY(pList->popup());
    // Choosing entry 1, Tuner, sends its value 5 for the node labelled "Source 1".
    QMetaObject::invokeMethod(pList->popup(), "choose", Q_ARG(QVariant, 1));
    // The message arrives asynchronously, so the check waits for it; the count below shows it was
    // sent only once.
    QTRY_VERIFY(processor.peer().messages().contains("SA \"Source 1\">1=5"));
    QCOMPARE(processor.count("SA \"Source 1\">1=5"), 1);
    QCOMPARE(pList->getQmlProperty("currentText").toString(), QString("Tuner"));
}

SRA_TEST_MAIN(TestDropList)
#include "tst_droplist.moc"
