/*
 * A Qt Test case that drives the model through a DesktopView. It writes panel files and packages
 * into the work folder, opens them with openFile, and then checks the bridge properties, the scene
 * menu, the page widgets that show, the prompts shown and the enableConnection signals. init
 * builds the prompts, the view and the signal spy fresh for each test. cleanup tears them down in
 * reverse order, runs deferred deletes and makes the archive forget, so no test sees another
 * test's package. The helpers read everything through m_pView, so they are valid only between init
 * and cleanup.
 */
#include "CCanvas.h"
#include "CComposite.h"
#include "CControl.h"
#include "CControlWidget.h"
#include "DeferredDeletes.h"
#include "DesktopView.h"
#include "HNode.h"
#include "HRoot.h"
#include "IComposite.h"
#include "MModel.h"
#include "MProject.h"
#include "MQmlInterface.h"
#include "RecordingProtocol.h"
#include "ScriptedPrompts.h"
#include "TTransform.h"
#include "TestEnvironment.h"
#include "UArchive.h"
#include "UArchiveWriter.h"

#include <QFile>
#include <QQmlContext>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QStringEncoder>

#include <memory>

using sra::test::DesktopView;
using sra::test::RecordingProtocol;
using sra::test::ScriptedPrompts;

namespace {
// The header title expected when no design supplies one. After a project closes, the facility name
// is expected to be this value too.
const QString siteName = QStringLiteral("SITE NAME");

// Reads from SRA_TEST_DATA_DIR. A missing file aborts the whole run with qFatal, because QVERIFY
// can only return from a void function and this one returns bytes.
QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(SRA_TEST_DATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

QString workPath(const QString& name)
{
    // Joins the name onto the current environment's work folder, without checking whether the file
    // exists.
    return sra::test::TestEnvironment::current()->workFolder() + QLatin1Char('/') + name;
}

QString writeFile(const QString& name, const QByteArray& bytes)
{
    // Truncate lets tests reuse a name such as hall.cpz and replace the earlier content. A short
    // write is treated as fatal, like a missing fixture.
    const QString path = workPath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

using Members = QList<QPair<QString, QByteArray>>;

QByteArray packageBytes(const Members& members)
{
    // Members are written in list order, and their names keep the leading slash given by the
    // caller.
    UArchiveWriter writer;
    for (const auto& member : members)
        writer.addMember(member.first, member.second);
    return writer.toByteArray();
}

QString writePackage(const QString& name, const Members& members)
{
    return writeFile(name, packageBytes(members));
}

// The hall package: panel, design and an image.
Members hallMembers()
{
    // The image member is plain text. Tests only check that its name resolves through the archive,
    // never its content.
    return { { "/hall.cpf", fixture("hall.cpf") },
             { "/hall.mvt", fixture("hall.mvt") },
             { "/images/logo.png", QByteArray("not really a picture") } };
}

// The panel text in the encoding the byte-order mark names.
QByteArray encodedPanel(const QString& encoding)
{
    // "plain" returns the fixture bytes unchanged, and "utf-8 bom" prepends the mark. Every other
    // value is encoded as UTF-16: little-endian only for "utf-16le bom", big-endian otherwise.
    const QByteArray utf8 = fixture("hall.cpf");
    if (encoding == QLatin1String("plain"))
        return utf8;
    if (encoding == QLatin1String("utf-8 bom"))
        return QByteArray("\xEF\xBB\xBF") + utf8;
    QString text = QString::fromUtf8(utf8);
    // The XML declaration is rewritten so it names the same encoding as the bytes that follow. If
    // the fixture lacks this exact text, replace leaves it alone.
    text.replace(QStringLiteral("encoding=\"utf-8\""), QStringLiteral("encoding=\"UTF-16\""));
    const bool little = encoding == QLatin1String("utf-16le bom");
    QStringEncoder encoder(little ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
    return (little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF")) + QByteArray(encoder(text));
}

bool imageResolves()
{
    // Asks the archive singleton, so the result reflects whatever the model last loaded. Tests
    // expect true while a package is open, and false after a bare panel or a close.
    QString name = QStringLiteral("images/logo.png");
    return UArchive::instance()->findFile(name);
}
} // namespace

class TestOpenPackage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void packageWithPanelAndDesign();
    void barePanelFile_data();
    void barePanelFile();
    void damagedImageIsReportedAndThePackageOpens();
    void barePanelAfterPackageUsesNothingOfIt();
    void closedProjectLeavesNothing();

    void pageWrap_data();
    void pageWrap();
    void navigationWithoutFileDoesNothing();
    void panelWithoutPages_data();
    void panelWithoutPages();
    void pageOutsideTheSceneIsRefused_data();
    void pageOutsideTheSceneIsRefused();
    void arrowCommandsAreExact_data();
    void arrowCommandsAreExact();
    void currentSceneAgainPollsNothing();
    void unknownSceneKeepsThePageShown();
    void toneEqPageIsCentredWhateverTheCanvasSays();
    void regionLink_data();
    void regionLink();
    void removingTheLastBoundControlDisablesConnection();

    void scaleFromViewHeight_data();
    void scaleFromViewHeight();

private:
    MModel* model() const { return m_pView->model(); }
    MQmlInterface* bridge() const { return m_pView->bridge(); }
    QVariant property(const char* name) const { return bridge()->property(name); }
    QStringList sceneMenu() const;
    // The label titles of the pages whose widgets show.
    QStringList shownPages() const;
    void open(const QString& path);
    bool lastEnableConnection() const;

    // Created before the view and destroyed after it in cleanup.
    std::unique_ptr<ScriptedPrompts> m_pPrompts;
    std::unique_ptr<DesktopView> m_pView;
    std::unique_ptr<QSignalSpy> m_pEnableSpy;
};

void TestOpenPackage::init()
{
    m_pPrompts = std::make_unique<ScriptedPrompts>();
    // Each test gets a 300 by 500 view. It starts with no file open, which is the state
    // navigationWithoutFileDoesNothing checks.
    m_pView = std::make_unique<DesktopView>(QSize(300, 500));
    // Created per test, so it records every enableConnection emission, including those made while
    // opening.
    m_pEnableSpy = std::make_unique<QSignalSpy>(model(), &MModel::enableConnection);
}

void TestOpenPackage::cleanup()
{
    // The spy is reset first because it is connected to the model that the view owns. Deferred
    // deletes are then flushed, so objects queued during teardown are gone before the next init.
    // Finally forget clears the package members.
    m_pEnableSpy.reset();
    m_pView.reset();
    m_pPrompts.reset();
    sra::test::runDeferredDeletes();
    UArchive::instance()->forget();
}

QStringList TestOpenPackage::sceneMenu() const
{
    // An unset context property converts to an empty list, which is what the tests expect with no
    // scenes.
    return bridge()->context()->contextProperty("sceneMenuData").toStringList();
}

QStringList TestOpenPackage::shownPages() const
{
    QStringList titles;
    // The walk goes root, then scenes, then panels (pages), then controls, then widgets. A child
    // that is not a CComposite ends its loop at once through the null check in the loop condition.
    const CComposite* pRoot = model()->panelRoot();
    for (int s = 0; s < pRoot->childCount(); ++s) {
        const auto* pScene = qobject_cast<const CComposite*>(pRoot->childAt(s));
        for (int p = 0; pScene && p < pScene->childCount(); ++p) {
            const auto* pPanel = qobject_cast<const CComposite*>(pScene->childAt(p));
            for (int c = 0; pPanel && c < pPanel->childCount(); ++c) {
                for (const auto& pWidget : pPanel->childAt(c)->widgets()) {
                    // A null widget, or one with no QML item, is skipped.
                    const QObject* pItem = pWidget ? pWidget->qmlItem() : nullptr;
                    // The page's bounds show too, but have no title.
                    if (pItem && pItem->property("visible").toBool() && pItem->property("text").isValid())
                        titles << pItem->property("text").toString();
                }
            }
        }
    }
    return titles;
}

// As File > Open opens the file the user chose. A file that cannot be
// opened, or whose design is refused, is the failed-open test's.
void TestOpenPackage::open(const QString& path)
{
    // A failure here returns only from open. The calling test records the failure and goes on to
    // its next check.
    QVERIFY(model()->openFile(path));
}

bool TestOpenPackage::lastEnableConnection() const
{
    // Reports false both when nothing was emitted and when the last emission carried false. Tests
    // that must tell these apart also check that the spy is not empty.
    return !m_pEnableSpy->isEmpty() && m_pEnableSpy->constLast().at(0).toBool();
}

// --- Opening ---

void TestOpenPackage::packageWithPanelAndDesign()
{
    // Expects Main to have three pages, with the header taken from the design and the panel root
    // named after the package file.
    const QString path = writePackage("hall.cpz", hallMembers());
    open(path);

    QCOMPARE(m_pPrompts->shown.size(), 0);
    QCOMPARE(property("pageCount").toInt(), 3);
    QCOMPARE(property("pageIndex").toInt(), 0);
    QCOMPARE(property("sceneTitle").toString(), QStringLiteral("Main"));
    QCOMPARE(property("headerTitle").toString(), QStringLiteral("Harbour Hall"));
    QCOMPARE(sceneMenu(), (QStringList { "Main", "Lobby" }));
    QCOMPARE(MProject::exitCode(), QStringLiteral("2468"));
    QCOMPARE(model()->panelRoot()->name(), QStringLiteral("hall.cpz"));
    QVERIFY(model()->designPath().endsWith(QStringLiteral("/hall.mvt")));
    QCOMPARE(model()->currentPanel()->name(), QStringLiteral("Levels"));
    QCOMPARE(shownPages(), QStringList { "Levels" });
    // The design binds controls, so the last enableConnection emission must carry true. Opening
    // must not mark the model modified.
    QVERIFY(lastEnableConnection());
    QVERIFY(!model()->isModified());
    QVERIFY(imageResolves());
}

void TestOpenPackage::barePanelFile_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::newRow("plain") << "plain";
    QTest::newRow("UTF-8 byte-order mark") << "utf-8 bom";
    QTest::newRow("UTF-16 little-endian byte-order mark") << "utf-16le bom";
    QTest::newRow("UTF-16 big-endian byte-order mark") << "utf-16be bom";
}

// A bare panel has no design: its controls stay unbound and the
// connection commands off.
void TestOpenPackage::barePanelFile()
{
    QFETCH(QString, encoding);
    // Every row writes the same hall.cpf, so all four encodings must give the same scenes, pages
    // and titles.
    const QString path = writeFile("hall.cpf", encodedPanel(encoding));
    open(path);

    QCOMPARE(m_pPrompts->shown.size(), 0);
    QCOMPARE(property("pageCount").toInt(), 3);
    QCOMPARE(property("sceneTitle").toString(), QStringLiteral("Main"));
    // With no design, the header stays at siteName and no control is bound.
    QCOMPARE(property("headerTitle").toString(), siteName);
    QCOMPARE(sceneMenu(), (QStringList { "Main", "Lobby" }));
    QCOMPARE(shownPages(), QStringList { "Levels" });
    QCOMPARE(model()->designPath(), QString());
    QVERIFY(!model()->hasBoundControl());
    // Requires an explicit emission carrying false, not just silence.
    QVERIFY(!m_pEnableSpy->isEmpty());
    QVERIFY(!lastEnableConnection());
}

void TestOpenPackage::damagedImageIsReportedAndThePackageOpens()
{
    // Built by hand so the image can go in through addBlock instead of addMember.
    UArchiveWriter writer;
    writer.addMember("/hall.cpf", fixture("hall.cpf"));
    writer.addMember("/hall.mvt", fixture("hall.mvt"));
    // The explicit length keeps the leading zero bytes, where a NUL-terminated constructor would
    // stop at the first one.
    writer.addBlock("/images/logo.png", QByteArray("\0\0\0\x10 not compressed", 20));
    const QString path = writeFile("damaged-image.cpz", writer.toByteArray());
    open(path);

    // Exactly one warning lists the damaged member's path. The panel and design still load, so the
    // header comes from the design and the controls stay bound.
    QCOMPARE(m_pPrompts->count("warning"), 1);
    QCOMPARE(m_pPrompts->shown.constFirst().text,
             QStringLiteral("These files of the package are damaged and were left empty:\n/images/logo.png"));
    QCOMPARE(property("sceneTitle").toString(), QStringLiteral("Main"));
    QCOMPARE(property("headerTitle").toString(), QStringLiteral("Harbour Hall"));
    QVERIFY(model()->hasBoundControl());
    QVERIFY(lastEnableConnection());
}

void TestOpenPackage::barePanelAfterPackageUsesNothingOfIt()
{
    // A package is opened first so that the bare panel opened next has its state to replace.
    open(writePackage("hall.cpz", hallMembers()));
    QVERIFY(model()->hasBoundControl());
    QVERIFY(imageResolves());

    open(writeFile("hall.cpf", fixture("hall.cpf")));

    QCOMPARE(m_pPrompts->shown.size(), 0);
    QCOMPARE(model()->designPath(), QString());
    // The design root is emptied and the exit code cleared. The archive no longer resolves the
    // package's image.
    QCOMPARE(model()->designRoot()->childCount(), 0);
    QVERIFY(!model()->hasBoundControl());
    QCOMPARE(property("headerTitle").toString(), siteName);
    QCOMPARE(MProject::exitCode(), QString());
    QVERIFY(!imageResolves());
    QVERIFY(!lastEnableConnection());
}

void TestOpenPackage::closedProjectLeavesNothing()
{
    open(writePackage("hall.cpz", hallMembers()));
    // Moves to page 1 and adds a connection, so closing has non-default state to clear.
    model()->onArrow("rightarrow");
    QCOMPARE(property("pageIndex").toInt(), 1);
    IComposite member;
    model()->connections()->add(&member);
    QQuickItem* pContent = qobject_cast<QQuickItem*>(bridge()->viewItem());
    // The QML content item must have children before closing, so the later size of 0 shows that
    // closing removed them.
    QVERIFY(!pContent->childItems().isEmpty());

    model()->closeProject();
    // Deferred deletes are flushed so that item and child counts reflect any deleteLater issued
    // while closing.
    sra::test::runDeferredDeletes();

    QCOMPARE(model()->panelRoot()->childCount(), 0);
    QVERIFY(!model()->currentPanel());
    QCOMPARE(model()->connections()->count(), 0);
    QCOMPARE(model()->panelPath(), QString());
    // With nothing open, pageCount reads 1 and pageIndex 0, the same as before any file was
    // opened.
    QCOMPARE(property("pageCount").toInt(), 1);
    QCOMPARE(property("pageIndex").toInt(), 0);
    QCOMPARE(property("sceneTitle").toString(), QString());
    QCOMPARE(property("headerTitle").toString(), siteName);
    QCOMPARE(model()->project()->facilityName(), siteName);
    QCOMPARE(model()->project()->engineerName(), QString());
    QCOMPARE(MProject::exitCode(), QString());
    QCOMPARE(sceneMenu(), QStringList());
    QCOMPARE(pContent->childItems().size(), 0);
    QVERIFY(!imageResolves());
    // Navigation after a close is refused, just as before an open.
    QVERIFY(!model()->onArrow("leftarrow"));
}

// --- Scenes and pages ---

void TestOpenPackage::pageWrap_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("arrow");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("index");
    // Arrows wrap around: right on page 2 of three goes to 0, and left on page 0 goes to 2. Lobby
    // has one page, so both arrows stay on 0.
    QTest::newRow("right on the last of three") << "Main" << 2 << "rightarrow" << "Hall ToneEQ" << 0;
    QTest::newRow("left on the first of three") << "Main" << 0 << "leftarrow" << "Levels" << 2;
    QTest::newRow("right in the middle") << "Main" << 1 << "rightarrow" << "Sources" << 2;
    QTest::newRow("left in the middle") << "Main" << 1 << "leftarrow" << "Sources" << 0;
    QTest::newRow("right on a single page") << "Lobby" << 0 << "rightarrow" << "Background" << 0;
    QTest::newRow("left on a single page") << "Lobby" << 0 << "leftarrow" << "Background" << 0;
}

void TestOpenPackage::pageWrap()
{
    QFETCH(QString, scene);
    QFETCH(int, start);
    QFETCH(QString, arrow);
    QFETCH(QString, shown);
    QFETCH(int, index);
    // Main's page titles, in page order.
    const QStringList titles { "Levels", "Sources", "Hall ToneEQ" };
    open(writePackage("hall.cpz", hallMembers()));
    QVERIFY(model()->showScene(scene));
    QVERIFY(model()->showPage(start));
    // For Main the title shown before the arrow is titles[start]. For Lobby, the shown column
    // names its only page, both before and after.
    QCOMPARE(shownPages(), QStringList { scene == "Main" ? titles.at(start) : shown });

    QVERIFY(model()->onArrow(arrow));

    // For example, in "left in the middle" start is 1 and index is 0, so "Levels" is expected.
    const QString expected = scene == "Main" ? titles.at(index) : shown;
    QCOMPARE(property("pageIndex").toInt(), index);
    QCOMPARE(model()->currentPanel()->name(), expected);
    QCOMPARE(shownPages(), QStringList { expected });
}

void TestOpenPackage::navigationWithoutFileDoesNothing()
{
    // With no file open, every navigation entry returns false and no prompt is shown.
    QVERIFY(!model()->onArrow("rightarrow"));
    QVERIFY(!model()->onArrow("leftarrow"));
    QVERIFY(!model()->showPage(0));
    QVERIFY(!model()->showSceneAt(0));
    QVERIFY(!model()->showScene("Main"));
    QCOMPARE(property("pageCount").toInt(), 1);
    QCOMPARE(property("pageIndex").toInt(), 0);
    QCOMPARE(m_pPrompts->shown.size(), 0);
}

void TestOpenPackage::panelWithoutPages_data()
{
    QTest::addColumn<QByteArray>("panel");
    QTest::addColumn<QString>("sceneTitle");
    QTest::addColumn<QStringList>("scenes");
    QTest::newRow("a scene without pages")
        << QByteArray("<Panel><Scenes><Scene name=\"Empty\"><Panels/></Scene></Scenes></Panel>") << "Empty"
        << QStringList { "Empty" };
    QTest::newRow("no scenes") << QByteArray("<Panel><Scenes/></Panel>") << "" << QStringList();
    QTest::newRow("nothing") << QByteArray("<Panel/>") << "" << QStringList();
}

void TestOpenPackage::panelWithoutPages()
{
    QFETCH(QByteArray, panel);
    QFETCH(QString, sceneTitle);
    QFETCH(QStringList, scenes);
    open(writeFile("empty.cpf", panel));

    QCOMPARE(m_pPrompts->shown.size(), 0);
    QCOMPARE(property("sceneTitle").toString(), sceneTitle);
    QCOMPARE(sceneMenu(), scenes);
    // Even with no pages, pageCount reads 1 and no current panel is set.
    QCOMPARE(property("pageCount").toInt(), 1);
    QVERIFY(!model()->currentPanel());
    QVERIFY(!model()->onArrow("rightarrow"));
    QVERIFY(!model()->onArrow("leftarrow"));
    QVERIFY(!model()->showPage(0));
    // showSceneAt(0) succeeds exactly when the panel has at least one scene. Index 1 is out of
    // range in every row.
    QCOMPARE(model()->showSceneAt(0), !scenes.isEmpty());
    QVERIFY(!model()->showSceneAt(1));
    QVERIFY(!lastEnableConnection());
}

void TestOpenPackage::pageOutsideTheSceneIsRefused_data()
{
    QTest::addColumn<int>("page");
    // Main's valid pages are 0 to 2, so -1 and 3 are the nearest refused values on each side.
    QTest::newRow("negative") << -1;
    QTest::newRow("one past the last") << 3;
    QTest::newRow("far beyond") << 1000000;
}

void TestOpenPackage::pageOutsideTheSceneIsRefused()
{
    QFETCH(int, page);
    open(writePackage("hall.cpz", hallMembers()));
    QVERIFY(model()->showPage(1));

    // A refused page leaves page 1, Sources, shown, with the index unchanged.
    QVERIFY(!model()->showPage(page));

    QCOMPARE(property("pageIndex").toInt(), 1);
    QCOMPARE(model()->currentPanel()->name(), QStringLiteral("Sources"));
    QCOMPARE(shownPages(), QStringList { "Sources" });
}

void TestOpenPackage::arrowCommandsAreExact_data()
{
    QTest::addColumn<QString>("command");
    // Only the exact lower-case commands used elsewhere move the page. Case changes, padding and
    // the empty string all return false and leave page 0 shown.
    QTest::newRow("capitalised") << "LeftArrow";
    QTest::newRow("upper case") << "RIGHTARROW";
    QTest::newRow("padded") << " rightarrow";
    QTest::newRow("empty") << "";
}

void TestOpenPackage::arrowCommandsAreExact()
{
    QFETCH(QString, command);
    open(writePackage("hall.cpz", hallMembers()));
    QVERIFY(!model()->onArrow(command));
    QCOMPARE(property("pageIndex").toInt(), 0);
    QCOMPARE(shownPages(), QStringList { "Levels" });
}

// Showing the scene already shown neither hides its page nor moves the
// focus.
// With polling on, as online, and the page's bound controls polling at every
// tick into a recording protocol: choosing the scene again asks nothing;
// showing the page anew does, which shows the protocol would hear it.
void TestOpenPackage::currentSceneAgainPollsNothing()
{
    open(writePackage("hall.cpz", hallMembers()));
    QVERIFY(model()->showPage(2));
    QSignalSpy focus(model(), &MModel::resetQMLFocus);
    RecordingProtocol recording;
    // Each probed node's original protocol is kept here so it can be put back.
    QList<QPair<HNode*, PProtocol*>> probed;
    const auto* pPanel = qobject_cast<const CComposite*>(model()->currentPanel());
    QVERIFY(pPanel);
    for (int c = 0; c < pPanel->childCount(); ++c) {
        CControl* pControl = pPanel->childAt(c);
        // Only controls that have both a bound node and a transform are probed. Each is switched
        // to the recording protocol and set to poll at every tick.
        if (HNode* pNode = pControl->boundNode(); pNode && pControl->transform()) {
            probed.append({ pNode, pNode->protocol() });
            pNode->setProtocol(&recording);
            pControl->transform()->setPollDivider(1);
        }
    }
    model()->setPollingFlag(true);
    // The guard turns polling off and restores the protocols even when a QVERIFY below returns
    // early.
    const auto restore = qScopeGuard([this, &probed] {
        model()->setPollingFlag(false);
        for (const auto& [pNode, pProtocol] : probed)
            pNode->setProtocol(pProtocol);
    });
    // With no probed control, the poll counts below would prove nothing.
    QVERIFY(!probed.isEmpty());
    // Whatever sweep showing the page began has ended.
    QTRY_VERIFY(!pPanel->pollTimer().isActive());
    const int polls = recording.count("getParameterValue");

    // Showing the current scene still returns true. It must leave the poll count, the timer, the
    // focus and the page unchanged.
    QVERIFY(model()->showScene("Main"));

    QCOMPARE(recording.count("getParameterValue"), polls);
    QVERIFY(!pPanel->pollTimer().isActive());
    QCOMPARE(focus.size(), 0);
    QCOMPARE(property("pageIndex").toInt(), 2);
    QCOMPARE(shownPages(), QStringList { "Hall ToneEQ" });
    QVERIFY(model()->showPage(2));
    // Showing the page again restarts polling. The count growing shows that the recording protocol
    // does receive polls.
    QTRY_VERIFY(recording.count("getParameterValue") > polls);
}

void TestOpenPackage::unknownSceneKeepsThePageShown()
{
    open(writePackage("hall.cpz", hallMembers()));
    QVERIFY(model()->showPage(1));

    QVERIFY(!model()->showScene("Nowhere"));
    // Scene names match case-sensitively, so "main" is refused like an unknown name.
    QVERIFY(!model()->showScene("main"));

    QCOMPARE(shownPages(), QStringList { "Sources" });
    QCOMPARE(property("sceneTitle").toString(), QStringLiteral("Main"));
    QCOMPARE(property("pageIndex").toInt(), 1);
}

void TestOpenPackage::toneEqPageIsCentredWhateverTheCanvasSays()
{
    CCanvas canvas;
    model()->setCanvas(&canvas);
    // The hall panel, its canvas saying nothing is centred.
    Members members = hallMembers();
    // The first member is hall.cpf. The canvas element is inserted just before its last closing
    // Panel tag.
    QByteArray& panel = members[0].second;
    const qsizetype end = panel.lastIndexOf("</Panel>");
    // lastIndexOf returns -1 when the tag is missing, so this checks that the insert point exists.
    QVERIFY(end > 0);
    panel.insert(end, "<Canvas><Property name=\"attributes\"><horizcenter>0</horizcenter></Property></Canvas>\n");
    open(writePackage("hall.cpz", members));
    QVERIFY(!canvas.horizcenter());
    const float width = bridge()->viewItem()->property("width").toFloat();
    // Takes the horizontal centre of a page's bounding rectangle in the first scene, Main.
    auto centreOf = [this](int page) {
        const auto* pScene = qobject_cast<const CComposite*>(model()->panelRoot()->childAt(0));
        const QRectF rect = pScene->childAt(page)->boundingRect();
        return rect.x() + rect.width() / 2;
    };
    // Before page 2 is shown, its centre lies more than one pixel from the view's centre.
    QVERIFY(!model()->layoutControls());
    QVERIFY(qAbs(centreOf(2) - width / 2) > 1.0);

    QVERIFY(model()->showPage(2));

    // After showing, page 2 sits within half a pixel of the centre, even though the canvas says
    // horizcenter is 0.
    QVERIFY(qAbs(centreOf(2) - width / 2) < 0.5);
    model()->setCanvas(nullptr);
}

void TestOpenPackage::regionLink_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("sceneTitle");
    // Links start with "..\\" and name the scene and the page, separated by backslashes. A path
    // without that prefix, or with an unknown page, is refused.
    QTest::newRow("another scene") << "..\\Lobby\\Background" << true << "Background" << "Lobby";
    QTest::newRow("another page") << "..\\Main\\Hall ToneEQ" << true << "Hall ToneEQ" << "Main";
    QTest::newRow("no such page") << "..\\Lobby\\Foyer" << false << "Sources" << "Main";
    QTest::newRow("no root") << "Lobby\\Background" << false << "Sources" << "Main";
}

void TestOpenPackage::regionLink()
{
    QFETCH(QString, path);
    QFETCH(bool, found);
    QFETCH(QString, shown);
    QFETCH(QString, sceneTitle);
    open(writePackage("hall.cpz", hallMembers()));
    QVERIFY(model()->showPage(1));
    // The spy starts after showPage, so it counts only what followRegionLink emits: one reload
    // whether or not the link is found.
    QSignalSpy reloads(model(), &MModel::reloadCanvas);

    QCOMPARE(model()->followRegionLink(path), found);

    QCOMPARE(shownPages(), QStringList { shown });
    QCOMPARE(property("sceneTitle").toString(), sceneTitle);
    QCOMPARE(reloads.size(), 1);
    QCOMPARE(m_pPrompts->count("warning"), found ? 0 : 1);
    if (!found) {
        QCOMPARE(m_pPrompts->shown.constFirst().title, QStringLiteral("Warning"));
        QCOMPARE(m_pPrompts->shown.constFirst().text,
                 "Error - No link has been defined for this region.\n\n"
                 "Please set a link using the properties panel." + path);
    }
}

void TestOpenPackage::removingTheLastBoundControlDisablesConnection()
{
    open(writePackage("hall.cpz", hallMembers()));
    // Cleared after open so the emission made while opening is not counted.
    m_pEnableSpy->clear();
    const QList<QPair<QString, int>> pages { { "Main", 0 }, { "Main", 1 }, { "Main", 2 }, { "Lobby", 0 } };
    for (const auto& page : pages) {
        QCOMPARE(m_pEnableSpy->size(), 0);
        QVERIFY(model()->showScene(page.first));
        QVERIFY(model()->showPage(page.second));
        auto* pPanel = qobject_cast<CComposite*>(model()->currentPanel());
        // Each of the four pages holds one bound control. No emission is expected until the last
        // one goes, and then exactly one, carrying false.
        model()->removeControlFromCurrentPanel(pPanel->childAt(0), true);
        sra::test::runDeferredDeletes();
        QCOMPARE(pPanel->childCount(), 0);
        QVERIFY(model()->isModified());
    }
    QVERIFY(!model()->hasBoundControl());
    QCOMPARE(m_pEnableSpy->size(), 1);
    QVERIFY(!lastEnableConnection());
}

// --- Scale ---

void TestOpenPackage::scaleFromViewHeight_data()
{
    QTest::addColumn<int>("maxControlHeight");
    QTest::addColumn<qreal>("viewHeight");
    QTest::addColumn<bool>("computed");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("textSize");
    // 1200 / 340 is about 3.53. Text size 12 at scale 1 times 3.53 is about 42.4, which becomes
    // 42.
    QTest::newRow("view 1200, reference 340") << 340 << qreal(1200) << true << 1200.0 / 340.0 << 42;
    QTest::newRow("view 340, reference 340") << 340 << qreal(340) << true << 1.0 << 12;
    // A reference height of 0 or less, or a view of no height, returns false and leaves the scale
    // at 1.
    QTest::newRow("reference 0") << 0 << qreal(1200) << false << 1.0 << 12;
    QTest::newRow("reference below 0") << -340 << qreal(1200) << false << 1.0 << 12;
    QTest::newRow("view of no height") << 340 << qreal(0) << false << 1.0 << 12;
}

// With no panel open the reference height is the screens' maxControlHeight;
// one of 0 or less leaves the scale as it was, never infinite.
void TestOpenPackage::scaleFromViewHeight()
{
    QFETCH(int, maxControlHeight);
    QFETCH(qreal, viewHeight);
    QFETCH(bool, computed);
    QFETCH(double, scale);
    QFETCH(int, textSize);
    // Back at scale 1 first: the view shown sized the screens already.
    QQuickItem view;
    // At height 340 the first update gives scale 1, so every row starts from the same scale.
    view.setSize(QSizeF(600, 340));
    bridge()->setObject("QmlView", &view);
    QVERIFY(model()->updateGeometry());
    QCOMPARE(model()->viewScale(), 1.0f);

    bridge()->setProperty("maxControlHeight", maxControlHeight);
    view.setHeight(viewHeight);

    QCOMPARE(model()->updateGeometry(), computed);
    QCOMPARE(model()->viewScale(), float(scale));
    QCOMPARE(property("textSize").toInt(), textSize);
    QCOMPARE(property("viewScale").toFloat(), float(scale));
    QCOMPARE(property("pixelScale").toFloat(), float(scale));
    // Unregisters the view before the local item is destroyed.
    bridge()->setObject("QmlView", nullptr);
}

SRA_TEST_MAIN(TestOpenPackage)
#include "tst_openpackage.moc"
