/*
 * Tests how design files are read into an HRoot tree, using stored fixtures, designs written on
 * the fly into the working folder, and designs produced by UDesignGenerator. Most tests go through
 * load, which reads a file and prunes unselected nodes only when the read succeeds. They then walk
 * the tree with allNodes, compare dumps with stored .tree text, or compare node pointers to show
 * that a second read in merge mode reuses the same objects. Tests share the working folder, whose
 * files are overwritten by name, and the proxy settings store, which init clears before every
 * test. They also share the static MProject exit code, which projectInformation resets before
 * reading.
 */
#include "DesignTreeDump.h"
#include "HChassis.h"
#include "HComposite.h"
#include "HParameterSetList.h"
#include "HRoot.h"
#include "HostileXml.h"
#include "MProject.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "TreeText.h"
#include "UDesignGenerator.h"
#include "UDocumentLimit.h"
#include "UProxySettings.h"
#include "WarningLog.h"
#include "XmlHandler.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <algorithm>

using sra::test::dumpDesignTree;
using sra::test::nestedElements;
using sra::test::runWithStack;
using sra::test::ScriptedPrompts;
using sra::test::WarningLog;
using sra::test::compareTree;
using sra::test::readText;
using Shape = UDesignGenerator::Shape;

// Registers Shape with the meta-type system so it can be a QTest data column and be fetched with
// QFETCH.
Q_DECLARE_METATYPE(UDesignGenerator::Shape)

namespace {

QString fixture(const QString& name)
{
    // Joins the build-time data folder with the name; whether the file exists is never checked
    // here, so a missing fixture shows up only as a failed read.
    return QStringLiteral(SRA_TEST_DATA_DIR "/") + name;
}

// A design written for one test, in the working folder.
QString writeDesign(const QString& name, const QByteArray& xml)
{
    // Files go into the current folder, and Truncate lets a later test reuse the same name without
    // leftover bytes from a longer earlier design.
    const QString path = QDir::current().filePath(name);
    QFile file(path);
    // On failure to open, the empty path is handed on to the caller's read, which then reads
    // nothing.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(xml);
    return path;
}

// A fixture with one text replaced, for a second read of "the same" design.
QString variantOf(const QString& name, const QString& before, const QString& after)
{
    QString xml = readText(fixture(name));
    // QString::replace changes every occurrence of before, not just the first, so the text must be
    // unique in the fixture if only one place is meant to change.
    xml.replace(before, after);
    // The "variant-" prefix keeps the edited copy apart from the fixture, which stays unchanged
    // for other tests.
    return writeDesign(QStringLiteral("variant-") + name, xml.toUtf8());
}

// What the model does with a design file: read it, and prune on success.
bool load(HRoot& root, const QString& path, bool merge, MProject* project = nullptr, QString* pFailure = nullptr)
{
    const bool read = root.loadDesignFile(path, merge, project, pFailure);
    // A failed read is returned untouched, so tests can check what loadDesignFile alone left in
    // the root.
    if (read)
        root.deleteUnselected();
    return read;
}

void collectNodes(HNode* node, QList<HNode*>& nodes)
{
    // Pre-order, parent before children; merge tests compare these lists element by element, so
    // the order matters as much as the pointers.
    nodes << node;
    // Children are walked until child(i) returns null, so this relies on child() giving null past
    // the last child.
    for (int i = 0; node->child(i); ++i)
        collectNodes(node->child(i), nodes);
}

QList<HNode*> allNodes(HRoot& root)
{
    QList<HNode*> nodes;
    // The list starts with the root itself, so its size is one more than the design's node count,
    // as generatedDesign takes into account.
    collectNodes(&root, nodes);
    return nodes;
}

HChassis* deviceTitled(HRoot& root, const QString& title)
{
    // Returns the first chassis in pre-order whose title matches, or nullptr when no chassis has
    // it.
    for (HNode* node : allNodes(root)) {
        auto* chassis = qobject_cast<HChassis*>(node);
        if (chassis && chassis->title() == title)
            return chassis;
    }
    return nullptr;
}

void clearProxyStore()
{
    // Waiting first means no write still queued from an earlier read lands after the clear and
    // leaks into the next test.
    UProxySettings::waitForWrites();
    QSettings store = UProxySettings::store();
    // The keys these tests check are isGwxIpSet and gwxIp; clearing the whole store removes both,
    // and sync flushes the empty state.
    store.clear();
    store.sync();
}

// The parse-error lines a log holds.
int fatalErrors(const WarningLog& log)
{
    const QStringList messages = log.messages();
    // Only lines starting with "Fatal error on line" count, so a failed parse is expected to add
    // exactly one such line and other warnings are ignored.
    return int(std::count_if(messages.cbegin(), messages.cend(),
                             [](const QString& message) { return message.startsWith(QLatin1String("Fatal error on line")); }));
}

QByteArray designWithVersion(const QByteArray& projectAttributes)
{
    // The attributes are spliced right after "<Project", so they must begin with a space, e.g. "
    // version=\"4.2\"". The body always holds one device, so an accepted read gives the root
    // exactly one child.
    return "<?xml version=\"1.0\"?>\n<Project" + projectAttributes
        + ">\n"
          "  <Nodes>\n"
          "    <Node className=\"Tarvik.Atelier.Nodes.Devices.LUM\" typeNumber=\"0\">\n"
          "      <Property name=\"title\" value=\"LUM-530\"/>\n"
          "      <Property name=\"deviceType\" value=\"LUM-530\"/>\n"
          "      <Property name=\"ipAddress\" value=\"127.0.0.2\"/>\n"
          "    </Node>\n"
          "  </Nodes>\n"
          "</Project>\n";
}

} // namespace

// QTest runs each private slot as a test, feeding it one row at a time from the matching _data
// slot.
class TestDesignReader : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void fixtureTree_data();
    void fixtureTree();
    void projectInformation();

    void versionGate_data();
    void versionGate();
    void truncatedFile();
    void failedReadLeavesNoTree_data();
    void failedReadLeavesNoTree();
    void hostileInput_data();
    void hostileInput();

    void mergeKeepsNodes_data();
    void mergeKeepsNodes();
    void mergeFollowsFileOrder();
    void mergeTakesNewConnectionData();
    void mergeRebuildsRoomRecords();
    void assignmentFindsFirstOfSameId_data();
    void assignmentFindsFirstOfSameId();

    void proxySettings_data();
    void proxySettings();
    void laterDesignKeepsStoredProxy();

    void generatedDesign_data();
    void generatedDesign();
    void secondReadFollowsTheFileLastRead_data();
    void secondReadFollowsTheFileLastRead();
    void secondReadLeavesUntouchedNodesFirst();
    void panelListNamesEveryTarget();

    void deepNesting_data();
    void deepNesting();
    void invalidUtf8_data();
    void invalidUtf8();
};

// QTest calls init before every test function, so each test starts with no stored proxy address or
// flag.
void TestDesignReader::init()
{
    clearProxyStore();
}

// --- Fixtures read into trees ---

void TestDesignReader::fixtureTree_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("readable");

    QTest::newRow("processor with cards and blocks") << "processor" << true;
    QTest::newRow("GWX amplifier") << "gwx" << true;
    QTest::newRow("LDQ57V array") << "ldq57v" << true;
    QTest::newRow("groups and parameter sets") << "groups" << true;
    QTest::newRow("unknown device") << "unknown-device" << true;
    QTest::newRow("logic view") << "logic" << true;
    QTest::newRow("room combining") << "roomcombine" << true;
    QTest::newRow("proxy elements") << "proxy" << true;
    // Unreadable fixtures still have a .tree file, compared below like the others, so what a
    // failed read leaves in the root is pinned down too.
    QTest::newRow("refused old version") << "old-version" << false;
    QTest::newRow("truncated file") << "truncated" << false;
}

void TestDesignReader::fixtureTree()
{
    QFETCH(QString, name);
    QFETCH(bool, readable);

    // Records any prompt shown during the read; the last check needs it to stay empty whether or
    // not the read succeeds.
    ScriptedPrompts prompts;
    MProject project;
    HRoot root;
    QString failure;
    QCOMPARE(load(root, fixture(name + ".mvt"), false, &project, &failure), readable);
    compareTree(dumpDesignTree(&root), readText(fixture(name + ".tree")));
    // The failure text must be filled exactly when the read fails and stay empty when it succeeds.
    QCOMPARE(failure.isEmpty(), readable);
    // The reader reports; showing the report is the shell's.
    QVERIFY(prompts.shown.isEmpty());
}

void TestDesignReader::projectInformation()
{
    // The exit code is static, so it is reset first; otherwise a value left by an earlier read
    // could satisfy the last check.
    MProject::setExitCode(QString());
    MProject project;
    HRoot root;
    QVERIFY(load(root, fixture("processor.mvt"), false, &project));

    QCOMPARE(project.facilityName(), QString("Harbour Hall"));
    QCOMPARE(project.engineerName(), QString("R. Aster"));
    QCOMPARE(project.engineerTel(), QString("555-0101"));
    QCOMPARE(project.customerName(), QString("Harbour Trust"));
    // An absent field reads as an empty string, not a null or a default.
    QCOMPARE(project.customerEmail(), QString());
    QCOMPARE(MProject::exitCode(), QString("2468"));
}

// --- Versions and failed reads ---

void TestDesignReader::versionGate_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<QString>("versionText");
    QTest::addColumn<bool>("accepted");

    // Accepted rows show a numeric comparison: "4.20" equals 4.2 and "10.0" passes although it
    // sorts before "4.2" as text.
    QTest::newRow("4.2") << QByteArray(" version=\"4.2\"") << "4.2" << true;
    QTest::newRow("4.20") << QByteArray(" version=\"4.20\"") << "4.20" << true;
    QTest::newRow("4.3") << QByteArray(" version=\"4.3\"") << "4.3" << true;
    QTest::newRow("10.0") << QByteArray(" version=\"10.0\"") << "10.0" << true;
    QTest::newRow("4.19") << QByteArray(" version=\"4.19\"") << "4.19" << false;
    // As a number 4.10 is 4.1, below 4.2, so it is refused even though its second part reads as
    // ten.
    QTest::newRow("4.10 is 4.1") << QByteArray(" version=\"4.10\"") << "4.10" << false;
    QTest::newRow("4.1") << QByteArray(" version=\"4.1\"") << "4.1" << false;
    // A second dot makes the value no number at all, so it is refused rather than cut to 4.2.
    QTest::newRow("dotted 4.2.1") << QByteArray(" version=\"4.2.1\"") << "4.2.1" << false;
    QTest::newRow("not a number") << QByteArray(" version=\"nan\"") << "nan" << false;
    QTest::newRow("empty") << QByteArray(" version=\"\"") << "" << false;
    // With no version attribute the message shows an empty version, the same text as the
    // empty-string row.
    QTest::newRow("missing") << QByteArray(" name=\"Hall\"") << "" << false;
}

void TestDesignReader::versionGate()
{
    QFETCH(QByteArray, attributes);
    QFETCH(QString, versionText);
    QFETCH(bool, accepted);

    HRoot root;
    const QString path = writeDesign("version.mvt", designWithVersion(attributes));
    QString text;
    // No project is passed, so only the acceptance, the root's children and the failure text are
    // checked.
    QCOMPARE(root.loadDesignFile(path, false, nullptr, &text), accepted);
    // A refused version leaves no children at all, not even the device that follows in the file.
    QCOMPARE(root.childCount(), accepted ? 1 : 0);
    if (accepted) {
        QCOMPARE(text, QString());
        return;
    }
    // The message is checked at both ends only; the text between the two pieces is not compared.
    QVERIFY2(text.startsWith("Sonmara Remote builder cannot open this file. (version: " + versionText
                             + ")\n\nSonmara Designer files saved in a version earlier than Sonmara v4.2 can't be "
                               "opened. If your file is from an earlier version, please visit "),
             qPrintable(text));
    QVERIFY(text.endsWith(" to download the latest version of Sonmara Designer.\n\nOnce you have installed the latest "
                          "version of Sonmara Designer, open the design file and re-save it. This will update the "
                          "file to the newest format which can then be opened in Sonmara Remote builder. Also ensure "
                          "that your system devices have been updated to the latest firmware (System->Update "
                          "Firmware). "));
}

void TestDesignReader::truncatedFile()
{
    HRoot root;
    // Made before the read so it captures the messages that the read emits.
    const WarningLog log;
    QString text;
    QVERIFY(!root.loadDesignFile(fixture("truncated.mvt"), false, nullptr, &text));
    QCOMPARE(fatalErrors(log), 1);
    QCOMPARE(root.childCount(), 0);
    // The failure names the file with native separators and gives a line position.
    QVERIFY2(text.contains(QDir::toNativeSeparators(fixture("truncated.mvt"))) && text.contains("Line "),
             qPrintable(text));
}

// Whatever stops a read, in merge mode too, the root is left empty: the
// model records no design after a failed read.
void TestDesignReader::failedReadLeavesNoTree_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("textStart");

    // Each row gives a path and the start of the failure text its read must produce.
    QTest::newRow("missing file") << fixture("no-such-design.mvt")
                                  << "Sonmara Remote builder cannot read the design file:\n";
    QTest::newRow("truncated") << fixture("truncated.mvt")
                               << "Sonmara Remote builder cannot read the design file, it is damaged:\n";
    QTest::newRow("old version") << fixture("old-version.mvt")
                                 << "Sonmara Remote builder cannot open this file. (version: 4.1)";
    // Designs that start well and go on with zero bytes: one of the largest
    // size a design may have is read (and found damaged), one a byte larger
    // is refused unread.
    const QByteArray start = "<?xml version=\"1.0\"?>\n<Project version=\"4.2\">\n";
    const QString largest = writeDesign("largest.mvt", start);
    // resize pads the short start with zero bytes up to exactly the size limit, so this file is
    // read and then found damaged at the first zero byte.
    QVERIFY(QFile::resize(largest, UDocumentLimit::maxBytes));
    QTest::newRow("as large as a design may be")
        << largest << "Sonmara Remote builder cannot read the design file, it is damaged:\n";
    const QString huge = writeDesign("huge.mvt", start);
    QVERIFY(QFile::resize(huge, UDocumentLimit::maxBytes + 1));
    // Both files print as 16.0 MB, so the message alone does not show which side of the limit a
    // file is on; only the read's outcome does.
    QTest::newRow("a byte larger")
        << huge << "Sonmara Remote builder cannot read the design file, it is too large:\n" + QDir::toNativeSeparators(huge)
                       + "\n\nIt holds 16.0 MB, more than the 16.0 MB a panel or design file may hold.";
}

void TestDesignReader::failedReadLeavesNoTree()
{
    QFETCH(QString, path);
    QFETCH(QString, textStart);

    HRoot root;
    // The root is filled first, so the later check shows that a failed merge read empties a tree
    // that already had nodes.
    QVERIFY(load(root, fixture("processor.mvt"), false));
    QVERIFY(root.childCount() > 0);

    QString text;
    // Merge mode is used on purpose: even a read meant to add to the tree must leave it empty when
    // it fails.
    QVERIFY(!load(root, path, true, nullptr, &text));
    QCOMPARE(root.childCount(), 0);
    QVERIFY2(text.startsWith(textStart), qPrintable(text));
    // The check made before anything closes refuses it alike.
    QCOMPARE(HRoot::designFileFailure(path, QDir::toNativeSeparators(path)), text);
}

void TestDesignReader::hostileInput_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<int>("devices");

    // Each row gives the bytes, whether the read succeeds, and how many chassis the tree should
    // hold afterwards.
    QTest::newRow("empty file") << QByteArray() << false << 0;
    QTest::newRow("not XML") << QByteArray("MVT\x01\x02 binary") << false << 0;
    QTest::newRow("only a project") << QByteArray("<Project version=\"4.2\"/>") << true << 0;
    // Twelve unknown wrapper levels put the Nodes element away from its usual place; the read
    // succeeds but builds no chassis from it.
    QByteArray deep = "<Project version=\"4.2\">";
    for (int i = 0; i < 12; ++i)
        deep += "<Level>";
    deep += "<Nodes><Node className=\"Tarvik.Atelier.Nodes.Devices.LUM\"><Property name=\"title\" value=\"LUM-530\"/>"
            "<Property name=\"deviceType\" value=\"LUM-530\"/></Node></Nodes>";
    for (int i = 0; i < 12; ++i)
        deep += "</Level>";
    deep += "</Project>";
    QTest::newRow("device deeper than the stack") << deep << true << 0;
    // An assignment naming target 1 when no device exists must be read without error and create
    // nothing.
    QTest::newRow("groups before any device")
        << QByteArray("<Project version=\"4.2\"><Groups><Group id=\"G1\"><Property name=\"label\" value=\"x\"/></Group>"
                      "</Groups><Assignment><Group id=\"G1\"/><Assign targetID=\"1\"/></Assignment></Project>")
        << true << 0;
    QTest::newRow("property in an assigned panel list before any list")
        << QByteArray("<Project version=\"4.2\"><Assignment><PanelList id=\"L1\"><Property name=\"label\" value=\"x\"/>"
                      "<Assign targetID=\"1\"/></PanelList></Assignment></Project>")
        << true << 0;
    // The inner device is nested within the outer one's element, yet the row expects a single
    // chassis in the tree.
    QTest::newRow("device inside a device")
        << QByteArray("<Project version=\"4.2\"><Nodes><Node className=\"LUM\"><Property name=\"title\" value=\"LUM-530\"/>"
                      "<Property name=\"deviceType\" value=\"LUM-530\"/><Nodes><Node className=\"LUM\">"
                      "<Property name=\"title\" value=\"LUM-46\"/><Property name=\"deviceType\" value=\"LUM-46\"/>"
                      "<Property name=\"isMainLUM\" value=\"True\"/></Node></Nodes></Node></Nodes></Project>")
        << true << 1;
    // The root element is not Project and the document stops mid-element; the device read before
    // the refused version must not survive the failed read.
    QTest::newRow("device before a refused version")
        << QByteArray("<Design><Nodes><Node className=\"LUM\"><Property name=\"title\" value=\"LUM-530\"/>"
                      "<Property name=\"deviceType\" value=\"LUM-530\"/></Node></Nodes><Project version=\"3.9\">"
                      "<Nodes><Node className=\"LUM\">")
        << false << 0;
}

// Bad files end in a clear answer and leave nothing half-built (the
// sanitizer build checks that every node made is freed).
void TestDesignReader::hostileInput()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, readable);
    QFETCH(int, devices);

    HRoot root;
    QString failure;
    QCOMPARE(load(root, writeDesign("hostile.mvt", xml), false, nullptr, &failure), readable);
    QList<HNode*> found;
    // Counts chassis in the whole tree after load has pruned it.
    root.collectByType("Chassis", &found);
    QCOMPARE(found.size(), devices);
    QCOMPARE(failure.isEmpty(), readable);
}

// --- Reading a design again ---

void TestDesignReader::mergeKeepsNodes_data()
{
    QTest::addColumn<QString>("name");
    // The two unreadable fixtures are left out, since a merge needs a first read that succeeds.
    for (const char* name :
         { "processor", "gwx", "ldq57v", "groups", "unknown-device", "logic", "roomcombine", "proxy" })
        QTest::newRow(name) << name;
}

void TestDesignReader::mergeKeepsNodes()
{
    QFETCH(QString, name);

    HRoot root;
    QVERIFY(load(root, fixture(name + ".mvt"), false));
    // Pointers, not copies: the merge read must reuse each of these objects in the same pre-order
    // place.
    const QList<HNode*> first = allNodes(root);
    const QString firstTree = dumpDesignTree(&root);

    QVERIFY(load(root, fixture(name + ".mvt"), true));
    // Comparing pointer lists proves that no node was replaced, added or dropped.
    QCOMPARE(allNodes(root), first);
    compareTree(dumpDesignTree(&root), firstTree);
}

// Matched blocks are moved to the end of their device's list as they are
// read, so the device ends up in the order of the file read last.
void TestDesignReader::mergeFollowsFileOrder()
{
    HRoot root;
    QVERIFY(load(root, fixture("groups.mvt"), false));
    HNode* device = root.child(0);
    HNode* gain = device->child(0);
    HNode* selector = device->child(1);
    QCOMPARE(gain->label(), QString("Hall Level"));
    QCOMPARE(selector->label(), QString("Hall Source"));

    QString xml = readText(fixture("groups.mvt"));
    // These offsets rely on the fixture listing the gain node directly before the selector node,
    // and the selector as the last node before the closing Nodes tag.
    const qsizetype gainStart = xml.indexOf("    <Node className=\"Tarvik.Atelier.Nodes.Gain\"");
    const qsizetype selectorStart = xml.indexOf("    <Node className=\"Tarvik.Atelier.Nodes.Selector\"");
    const qsizetype nodesEnd = xml.indexOf("  </Nodes>");
    const QString gainText = xml.mid(gainStart, selectorStart - gainStart);
    const QString selectorText = xml.mid(selectorStart, nodesEnd - selectorStart);
    // The span from gain to the end of the node list is rewritten as selector then gain, so only
    // the order of those two elements changes.
    xml.replace(gainStart, nodesEnd - gainStart, selectorText + gainText);

    QVERIFY(load(root, writeDesign("reordered.mvt", xml.toUtf8()), true));
    QCOMPARE(root.childCount(), 1);
    // The device is the same object as before; only its two children swap, matching the reordered
    // file.
    QCOMPARE(root.child(0), device);
    QCOMPARE(device->child(0), selector);
    QCOMPARE(device->child(1), gain);
}

void TestDesignReader::mergeTakesNewConnectionData()
{
    HRoot root;
    QVERIFY(load(root, fixture("processor.mvt"), false));
    HChassis* device = deviceTitled(root, "LUM-3570 (RTC)");
    QVERIFY(device);
    QCOMPARE(device->ipAddress(), QString("127.0.0.2"));

    QString moved = variantOf("processor.mvt", "127.0.0.2", "127.0.0.12");
    QVERIFY(load(root, moved, true));
    // The device is found again by title and is the same object, now holding the new address
    // rather than being recreated.
    QCOMPARE(deviceTitled(root, "LUM-3570 (RTC)"), device);
    QCOMPARE(device->ipAddress(), QString("127.0.0.12"));
    QCOMPARE(root.childCount(), 1);
}

void TestDesignReader::mergeRebuildsRoomRecords()
{
    HRoot root;
    QVERIFY(load(root, fixture("roomcombine.mvt"), false));
    HChassis* main = deviceTitled(root, "LUM-3570 (RTC)");
    HChassis* annex = deviceTitled(root, "LUM-530");
    QVERIFY(main && annex);
    QCOMPARE(main->roomCombineIndex()->roomCount(), 3);
    QCOMPARE(main->roomCombineIndex()->roomName(1, 3), QString("Annex-Foyer"));
    QCOMPARE(annex->roomCombineIndex()->roomCount(), 2);

    // A room the design no longer has does not survive a new read.
    main->roomCombineIndex()->addRoom(9, "Gone", 1, true, 99, {});
    annex->roomCombineIndex()->addRoom(8, "Gone", 2, true, 98, {});
    QVERIFY(load(root, fixture("roomcombine.mvt"), true));
    // Counts go back to 3 and 2, the values from the file, so a merge read rebuilds the records
    // instead of adding to them.
    QCOMPARE(main->roomCombineIndex()->roomCount(), 3);
    // The hand-added lookup now gives "UNKNOWN" while roomName(1, 2) still finds a room named in
    // the file.
    QCOMPARE(main->roomCombineIndex()->roomName(1, 9), QString("UNKNOWN"));
    QCOMPARE(main->roomCombineIndex()->roomName(1, 2), QString("Ballroom-West"));
    QCOMPARE(annex->roomCombineIndex()->roomCount(), 2);
}

// Two group definitions with one id: the assignment keeps the first, in a
// fresh read and in a merge alike.
void TestDesignReader::assignmentFindsFirstOfSameId_data()
{
    QTest::addColumn<bool>("mergeIntoEarlierRead");
    QTest::newRow("fresh read") << false;
    QTest::newRow("merge") << true;
}

void TestDesignReader::assignmentFindsFirstOfSameId()
{
    QFETCH(bool, mergeIntoEarlierRead);

    // Renaming G2 to G1 gives two group definitions sharing one id.
    const QString path = variantOf("groups.mvt", "<Group id=\"G2\">", "<Group id=\"G1\">");
    HRoot root;
    if (mergeIntoEarlierRead)
        QVERIFY(load(root, fixture("processor.mvt"), false));
    QVERIFY(load(root, path, mergeIntoEarlierRead));
    QList<HNode*> groups;
    root.collectByType("Groups", &groups);
    QStringList labels;
    for (HNode* group : std::as_const(groups))
        labels << group->label();
    // Both groups stay in the tree with their own labels, in file order.
    QCOMPARE(labels, QStringList({ "Levels", "Sources" }));
}

// --- The design's proxy choice and the user's settings ---

void TestDesignReader::proxySettings_data()
{
    QTest::addColumn<QVariant>("storedSet");
    QTest::addColumn<QVariant>("storedAddress");
    QTest::addColumn<QString>("nodeAddress");
    QTest::addColumn<QVariant>("afterAddress");

    // An invalid QVariant marks a key that is not written before the read, or that must still be
    // absent after it.
    const QVariant missing;
    QTest::newRow("first design on this machine") << missing << missing << "127.0.0.9" << QVariant("127.0.0.9");
    QTest::newRow("user's address wins") << QVariant(true) << QVariant("127.0.0.50") << "127.0.0.50"
                                         << QVariant("127.0.0.50");
    // Flag set but no address stored: devices take the file's address, yet no address is written
    // to the store.
    QTest::newRow("set without an address") << QVariant(true) << missing << "127.0.0.9" << missing;
    // An address not marked as set does not count; the file's address replaces it both in the
    // store and on the devices.
    QTest::newRow("address not marked set") << QVariant(false) << QVariant("127.0.0.50") << "127.0.0.9"
                                            << QVariant("127.0.0.9");
}

void TestDesignReader::proxySettings()
{
    QFETCH(QVariant, storedSet);
    QFETCH(QVariant, storedAddress);
    QFETCH(QString, nodeAddress);
    QFETCH(QVariant, afterAddress);

    {
        QSettings store = UProxySettings::store();
        if (storedSet.isValid())
            store.setValue("isGwxIpSet", storedSet);
        if (storedAddress.isValid())
            store.setValue("gwxIp", storedAddress);
    }
    HRoot root;
    QVERIFY(load(root, fixture("proxy.mvt"), false));

    // Waits until the read's writes have reached the store before reading it back.
    UProxySettings::waitForWrites();
    QSettings store = UProxySettings::store();
    // After any read of this fixture the flag is set, whatever was stored before.
    QCOMPARE(store.value("isGwxIpSet").toBool(), true);
    QCOMPARE(store.value("gwxIp"), afterAddress);

    // The proxy elements act on the devices read after them only; the
    // PC-proxy-only choice, once made, stays.
    const HChassis* rtc = deviceTitled(root, "LUM-3570 (RTC)");
    const HChassis* north = deviceTitled(root, "GWX6807D");
    const HChassis* south = deviceTitled(root, "GWX3607D");
    QVERIFY(rtc && north && south);
    QCOMPARE(rtc->pcProxyIp(), QString());
    QCOMPARE(rtc->pcProxyOnly(), false);
    QCOMPARE(north->pcProxyIp(), nodeAddress);
    QCOMPARE(north->pcProxyOnly(), true);
    QCOMPARE(south->pcProxyIp(), nodeAddress);
    QCOMPARE(south->pcProxyOnly(), true);
    // The proxy device is tied to the first device by its main-device link.
    QCOMPARE(north->mainDevice(), rtc);
}

void TestDesignReader::laterDesignKeepsStoredProxy()
{
    HRoot first;
    // init cleared the store, so this first read stores the fixture's 127.0.0.9.
    QVERIFY(load(first, fixture("proxy.mvt"), false));
    HRoot second;
    // The second root is read while the first still exists, from a copy whose proxy address is
    // 127.0.0.10.
    QVERIFY(load(second, variantOf("proxy.mvt", "127.0.0.9", "127.0.0.10"), false));

    UProxySettings::waitForWrites();
    QCOMPARE(UProxySettings::store().value("gwxIp").toString(), QString("127.0.0.9"));
    // The stored address wins over the later file's own, both in the store and on the new device.
    QCOMPARE(deviceTitled(second, "GWX6807D")->pcProxyIp(), QString("127.0.0.9"));
}

// --- Generated designs ---

void TestDesignReader::generatedDesign_data()
{
    // Rows give a node count and a shape; UDesignGenerator must split that count among node kinds.
    QTest::addColumn<int>("nodes");
    QTest::addColumn<Shape>("shape");
    QTest::newRow("small") << 60 << Shape::Spread;
    QTest::newRow("several devices") << 1200 << Shape::Spread;
    QTest::newRow("one device of many blocks") << 3000 << Shape::OneDevice;
    QTest::newRow("panel list of many targets") << 2000 << Shape::PanelTargets;
}

// The generator's designs are valid: everything it writes is read and
// kept, in the numbers it reports, and a second read matches every node.
void TestDesignReader::generatedDesign()
{
    QFETCH(int, nodes);
    QFETCH(Shape, shape);

    const UDesignGenerator::Counts counts = UDesignGenerator::countsFor(nodes, shape);
    // The generator's reported counts must add up to the node total it was asked for.
    QCOMPARE(counts.total(), nodes);
    const QString path = QDir::current().filePath("generated.mvt");
    QVERIFY(UDesignGenerator::write(path, nodes, shape));

    HRoot root;
    QVERIFY(load(root, path, false));
    const QList<HNode*> read = allNodes(root);
    // Minus one for the root itself, which allNodes includes.
    QCOMPARE(read.size() - 1, nodes);

    QList<HNode*> found;
    root.collectByType("Chassis", &found);
    QCOMPARE(found.size(), counts.devices);
    root.collectByType("Blocks", &found);
    QCOMPARE(found.size(), counts.blocks);
    root.collectByType("Analog I/O", &found);
    QCOMPARE(found.size(), counts.cards);
    root.collectByType("Groups", &found);
    QCOMPARE(found.size(), counts.groups);
    root.collectByType("ParameterSets", &found);
    QCOMPARE(found.size(), counts.parameterSets);
    root.collectByType("ParameterSetLists", &found);
    QCOMPARE(found.size(), counts.panelLists);

    const QString tree = dumpDesignTree(&root);
    // Reading the same file again in merge mode must keep every object and give an identical dump.
    QVERIFY(load(root, path, true));
    QCOMPARE(allNodes(root), read);
    QCOMPARE(dumpDesignTree(&root), tree);
}

void TestDesignReader::secondReadFollowsTheFileLastRead_data()
{
    QTest::addColumn<int>("nodes");
    QTest::addColumn<Shape>("shape");
    QTest::newRow("one device of many blocks") << 2000 << Shape::OneDevice;
    QTest::newRow("several devices") << 1200 << Shape::Spread;
}

// The same design with every device's blocks the other way round: read
// again, each block keeps its object and the devices take the order of the
// file; read once more as it was, they are back as they were.
void TestDesignReader::secondReadFollowsTheFileLastRead()
{
    QFETCH(int, nodes);
    QFETCH(Shape, shape);

    const QString path = QDir::current().filePath("forward.mvt");
    QVERIFY(UDesignGenerator::write(path, nodes, shape));
    QFile reversedFile(QDir::current().filePath("reversed.mvt"));
    QVERIFY(reversedFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The reversed copy is written through the open QFile and closed so all of it is on disk
    // before it is read.
    UDesignGenerator::writeReversed(reversedFile, nodes, shape);
    reversedFile.close();

    HRoot root;
    QVERIFY(load(root, path, false));
    const QList<HNode*> read = allNodes(root);
    const QString tree = dumpDesignTree(&root);
    // Remembers, per device in root order, the block objects from the first read.
    QList<QList<HNode*>> blocksOf;
    // Devices are walked until child(d) returns null, the same end test as collectNodes.
    for (int d = 0; root.child(d); ++d) {
        QList<HNode*> blocks;
        root.child(d)->collectByType("Blocks", &blocks);
        blocksOf << blocks;
    }

    QVERIFY(load(root, reversedFile.fileName(), true));
    // The merge read of the reversed file must neither add nor drop nodes.
    QCOMPARE(allNodes(root).size(), read.size());
    for (int d = 0; root.child(d); ++d) {
        QList<HNode*> blocks;
        root.child(d)->collectByType("Blocks", &blocks);
        QList<HNode*> expected = blocksOf.at(d);
        // Each device must now hold the very same block objects, in the reverse of their first
        // order.
        std::reverse(expected.begin(), expected.end());
        QCOMPARE(blocks, expected);
    }

    // Reading the forward file once more restores the original order, so the order always follows
    // the file read last.
    QVERIFY(load(root, path, true));
    QCOMPARE(allNodes(root), read);
    QCOMPARE(dumpDesignTree(&root), tree);
}

namespace {

QByteArray deviceWithBlocks(const QList<std::pair<int, QString>>& blocks)
{
    // Block nodes follow the device as siblings in the Nodes list, yet the tests expect them as
    // the device's children. The first value of each pair becomes nodeID, the second the label,
    // pasted in without escaping.
    QByteArray xml = "<Project version=\"4.2\"><Nodes>"
                     "<Node className=\"Tarvik.Atelier.Nodes.Devices.LUM\" typeNumber=\"0\">"
                     "<Property name=\"title\" value=\"LUM-530\"/><Property name=\"deviceType\" value=\"LUM-530\"/>"
                     "<Property name=\"ipAddress\" value=\"127.0.0.2\"/></Node>";
    for (const auto& [nodeId, label] : blocks) {
        xml += "<Node className=\"Tarvik.Atelier.Nodes.Gain\" typeNumber=\"0\"><Property name=\"title\" value=\"Gain\"/>"
               "<Property name=\"nodeID\" value=\""
            + QByteArray::number(nodeId) + "\"/><Property name=\"label\" value=\"" + label.toUtf8() + "\"/></Node>";
    }
    return xml + "</Nodes></Project>";
}

QStringList childLabels(const HNode* device)
{
    QStringList labels;
    // Labels of direct children only, in order, up to the first null child.
    for (int i = 0; device->child(i); ++i)
        labels << device->child(i)->label();
    return labels;
}

} // namespace

// Blocks the second read does not name keep their places, ahead of those
// it names, which follow in the order of the file; of two blocks alike,
// the first in that order is the one matched.
void TestDesignReader::secondReadLeavesUntouchedNodesFirst()
{
    HRoot root;
    // Two blocks share nodeID 7, labelled x then y, to test which of them a later read matches
    // first.
    QVERIFY(load(root, writeDesign("first.mvt", deviceWithBlocks({ { 1, "a" }, { 7, "x" }, { 2, "b" }, { 7, "y" },
                                                                    { 3, "c" }, { 4, "d" } })),
                 false));
    HNode* device = root.child(0);
    QCOMPARE(childLabels(device), QStringList({ "a", "x", "b", "y", "c", "d" }));
    const QList<HNode*> first = allNodes(root);

    // A block only takes a new name from a read of its own: what moved
    // shows in the order, by the names of the first read.
    QVERIFY(load(root, writeDesign("second.mvt", deviceWithBlocks({ { 4, "d" }, { 7, "x" }, { 5, "new" },
                                                                     { 2, "b" }, { 7, "y" } })),
                 true));
    // The device is kept as the same object, and no second device is made from the repeated device
    // element.
    QCOMPARE(root.childCount(), 1);
    QCOMPARE(root.child(0), device);
    QCOMPARE(childLabels(device), QStringList({ "a", "c", "d", "x", "new", "b", "y" }));
    // Every node from the first read survives, including the two blocks the second file never
    // names.
    for (HNode* node : first)
        QVERIFY(allNodes(root).contains(node));
}

// Every target of a panel list names its parameter set, in the order of
// the assignments, in a first read and in a second.
void TestDesignReader::panelListNamesEveryTarget()
{
    const int nodes = 3000;
    const QString path = QDir::current().filePath("targets.mvt");
    QVERIFY(UDesignGenerator::write(path, nodes, Shape::PanelTargets));
    QStringList names;
    QList<int> ids;
    // The expected targets run from "Preset 1" with id 1 up to nodes - 2, that is 2998, in order.
    for (int set = 1; set <= nodes - 2; ++set) {
        names << QStringLiteral("Preset %1").arg(set);
        ids << set;
    }

    HRoot root;
    // One root is read twice, first fresh and then in merge mode, and both reads must give the
    // same full list.
    for (bool merge : { false, true }) {
        QVERIFY(load(root, path, merge));
        QList<HNode*> lists;
        root.collectByType("ParameterSetLists", &lists);
        QCOMPARE(lists.size(), 1);
        const auto* list = qobject_cast<HParameterSetList*>(lists.constFirst());
        QVERIFY(list);
        QCOMPARE(list->panelNames(), names);
        QCOMPARE(list->panelIds(), ids);
    }
}

// --- Hostile files ---

// Elements nested past the reader's limit end the read as a damaged file
// does, also on a thread with a small stack; within the limit the read
// goes through.
void TestDesignReader::deepNesting_data()
{
    QTest::addColumn<int>("levels");
    QTest::addColumn<bool>("readable");

    // The project element is one level more.
    QTest::newRow("at the limit") << XmlHandler::maxDepth - 1 << true;
    QTest::newRow("300 levels") << 300 << false;
    // Far past the limit, to show the read stops with an error instead of recursing until the
    // stack runs out.
    QTest::newRow("20,000 levels") << 20000 << false;
}

void TestDesignReader::deepNesting()
{
    QFETCH(int, levels);
    QFETCH(bool, readable);
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<Project version=\"4.2\">\n"
        + nestedElements(levels, { "<Nodes>", "<Node className=\"Tarvik.Atelier.Nodes.Devices.LUM\">" })
        + "\n</Project>\n";
    const QString path = writeDesign("deep.mvt", xml);

    HRoot root;
    const WarningLog log;
    // Starts as the opposite of the expected result, so if the lambda never runs the comparison
    // fails.
    bool read = !readable;
    QString failure;
    // Runs the read on a stack of 1 << 20 bytes, 1 MiB, so deep nesting must be refused before
    // that stack is used up.
    runWithStack(1 << 20, [&] { read = root.loadDesignFile(path, false, nullptr, &failure); });

    QCOMPARE(read, readable);
    // A refused read logs exactly one fatal error and a successful one none.
    QCOMPARE(fatalErrors(log), readable ? 0 : 1);
    if (readable)
        return;
    QCOMPARE(root.childCount(), 0);
    QVERIFY2(failure.startsWith("Sonmara Remote builder cannot read the design file, it is damaged:\n"
                                + QDir::toNativeSeparators(path) + "\n\nLine 3, column ")
                 && failure.endsWith(": elements nested deeper than 256 levels"),
             qPrintable(failure));
}

void TestDesignReader::invalidUtf8_data()
{
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<QString>("readLabel");
    QTest::addColumn<QString>("warning");

    QTest::newRow("Latin-1 letter") << QByteArray("Salle \xE9t\xE9") << QString("Salle \uFFFDt\uFFFD")
                                    << "invalid UTF-8 on line 6, read as replacement characters";
    QTest::newRow("lone continuation byte") << QByteArray("Hall \x80 B") << QString("Hall \uFFFD B")
                                  << "invalid UTF-8 on line 6, read as replacement characters";
    // The same letters correctly encoded as C3 A9 read back as é with no warning.
    QTest::newRow("valid UTF-8") << QByteArray("Salle \xC3\xA9t\xC3\xA9") << QString("Salle \u00E9t\u00E9")
                                 << QString();
}

// Bytes that are not UTF-8 do not stop the read: they become replacement
// characters, and one warning names the file and the line.
void TestDesignReader::invalidUtf8()
{
    QFETCH(QByteArray, label);
    QFETCH(QString, readLabel);
    QFETCH(QString, warning);
    QByteArray xml = designWithVersion(" version=\"4.2\"");
    // The label property is inserted before the deviceType line, with the raw bytes left
    // unchanged.
    xml.replace("      <Property name=\"deviceType\"",
                "      <Property name=\"label\" value=\"" + label + "\"/>\n      <Property name=\"deviceType\"");
    const QString path = writeDesign("encoding.mvt", xml);

    HRoot root;
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QDir::toNativeSeparators(path) + ": " + warning));
    // Any other warning mentioning invalid UTF-8 fails the test, so the valid row must produce
    // none and the others exactly one.
    QTest::failOnWarning(QRegularExpression("invalid UTF-8"));
    QVERIFY(root.loadDesignFile(path, false, nullptr));
    QCOMPARE(root.childCount(), 1);
    // The device's label shows how the bytes were decoded, replacement characters included.
    QCOMPARE(root.child(0)->label(), readLabel);
}

SRA_TEST_MAIN(TestDesignReader)
#include "tst_designreader.moc"
