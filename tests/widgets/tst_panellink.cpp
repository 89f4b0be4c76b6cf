/*
 * Tests the panel link widget with its real QML file, made through a fresh WidgetHarness per test.
 * Data-driven tests check how its own keys and the label keys set QML properties and text, and
 * which image paths are kept. selectPanel starts jumpTimer, and a jump is recorded in
 * SkinnedModel.followedLinks only once the timer fires from the event loop. Other tests cover
 * clicks on the shown item, the path built by setLinkTarget, detach cancelling a pending jump, and
 * that no written key targets a property the QML item lacks.
 */
#include "CComposite.h"
#include "CControl.h"
#include "FrameWait.h"
#include "HNode.h"
#include "SkinnedModel.h"
#include "TestEnvironment.h"
#include "WPanelLink.h"
#include "WidgetHarness.h"

#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>

#include <memory>

using sra::test::SkinnedModel;
using sra::test::WidgetHarness;

namespace {

using Keys = QList<std::pair<QString, QString>>;

} // namespace

// Lets the Keys alias serve as a QTest column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Keys)

// The panel link with its real QML file: its own keys and the label's it
// inherits, the image it shows, the target it is given and the jump to it.
class TestPanelLink : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keys_data();
    void keys();
    void labelKeys_data();
    void labelKeys();
    void imagePaths_data();
    void imagePaths();
    void twoClicksJumpOnce();
    void withoutModelAClickDoesNothing();
    void tapOnTheItemJumps();
    void linkTargetGivesPathAndName();
    void detachStopsTheJump();
    void everyWrittenPropertyIsDeclared();

private:
    WPanelLink* createLink(CControl* pControl);

    std::unique_ptr<WidgetHarness> m_pHarness;
};

void TestPanelLink::init()
{
    m_pHarness = std::make_unique<WidgetHarness>();
}

void TestPanelLink::cleanup()
{
    m_pHarness.reset();
}

WPanelLink* TestPanelLink::createLink(CControl* pControl)
{
    return qobject_cast<WPanelLink*>(m_pHarness->create("panellink", pControl));
}

void TestPanelLink::keys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");

    // "imagevalid" gives false only for the exact value "Text"; "text", an empty value and any
    // other word give true.
    QTest::newRow("image valid Text") << "imagevalid" << "Text" << "imageValid" << QVariant(false);
    QTest::newRow("image valid empty") << "imagevalid" << "" << "imageValid" << QVariant(true);
    QTest::newRow("image valid other") << "imagevalid" << "Image" << "imageValid" << QVariant(true);
    QTest::newRow("image valid text") << "imagevalid" << "text" << "imageValid" << QVariant(true);
    // The QML property is true for both 0 and 1, so keepInBounds() is checked below for the number
    // itself.
    QTest::newRow("keep in bounds 0") << "keepImageInBounds" << "0" << "keepImageInBounds" << QVariant(true);
    QTest::newRow("keep in bounds 1") << "keepImageInBounds" << "1" << "keepImageInBounds" << QVariant(true);
    // "buttonmode" is case-sensitive: only "Button" sets it.
    QTest::newRow("button mode") << "buttonmode" << "Button" << "buttonMode" << QVariant(true);
    QTest::newRow("button mode lower case") << "buttonmode" << "button" << "buttonMode" << QVariant(false);
    QTest::newRow("border") << "hasBorder" << "2" << "hasBorder" << QVariant(2);
    // A value that is not a number gives a border of 0.
    QTest::newRow("border no number") << "hasBorder" << "thick" << "hasBorder" << QVariant(0);
}

void TestPanelLink::keys()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);

    CControl control;
    WPanelLink* pLink = createLink(&control);
    QVERIFY(pLink->parseWidgetProperty(key, value));
    // getQmlProperty takes a char name, hence the Latin-1 conversion.
    QCOMPARE(pLink->getQmlProperty(property.toLatin1().constData()), expected);
    if (key == "keepImageInBounds")
        QCOMPARE(pLink->keepInBounds(), value.toInt());
}

void TestPanelLink::labelKeys_data()
{
    QTest::addColumn<QString>("controlName");
    QTest::addColumn<QString>("nodeName");
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");

    // Order matters: "face" styles the text already set, so a face given before the text leaves it
    // plain while one given after wraps it in <b>.
    QTest::newRow("face before text") << "Link" << "Hall" << Keys { { "face", "bold" }, { "text", "Go" } } << "Go"
                                      << int(Qt::AlignHCenter);
    QTest::newRow("face after text") << "Link" << "Hall" << Keys { { "text", "Go" }, { "face", "bold" } }
                                     << "<b>Go</b>" << int(Qt::AlignHCenter);
    // Every row expects AlignHCenter, including rows with no "align" key.
    QTest::newRow("align CENTER") << "Link" << "Hall" << Keys { { "align", "right" }, { "align", "CENTER" } } << ""
                                  << int(Qt::AlignHCenter);
    // The node label "[Proc-Hall A]" shows as "[Hall A]" where "*LABEL*" stands.
    QTest::newRow("room name") << "Room Name" << "[Proc-Hall A]" << Keys { { "text", "To *LABEL*" } }
                               << "To [Hall A]" << int(Qt::AlignHCenter);
    // The node label is escaped ("<" becomes "&lt;") while the markup written in the text key is
    // kept.
    QTest::newRow("name with <") << "Link" << "A<B" << Keys { { "text", "<i>*LABEL*</i>" } }
                                 << "<i>A&lt;B</i>" << int(Qt::AlignHCenter);
}

void TestPanelLink::labelKeys()
{
    QFETCH(QString, controlName);
    QFETCH(QString, nodeName);
    QFETCH(Keys, keys);
    QFETCH(QString, text);
    QFETCH(int, alignment);

    // The node is the control's chassis and gives the label that "*LABEL*" takes.
    HNode node;
    node.setLabel(nodeName);
    CControl control;
    control.setName(controlName);
    control.setChassis(&node);
    WPanelLink* pLink = createLink(&control);
    for (const auto& [name, value] : keys)
        QVERIFY(pLink->parseWidgetProperty(name, value));
    QCOMPARE(pLink->getItemText(), text);
    QCOMPARE(pLink->getQmlProperty("horizontalAlignment").toInt(), alignment);
    // "True" is not "true".
    QVERIFY(pLink->parseWidgetProperty("edit", "True"));
    QCOMPARE(pLink->getQmlProperty("enableEdit").toBool(), false);
}

void TestPanelLink::imagePaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    // warns is true for every path that falls back to "../images/default.png".
    QTest::addColumn<bool>("warns");
    QTest::newRow("program image") << "../images/ledOn.png" << "../images/ledOn.png" << false;
    QTest::newRow("not in the package") << "pictures/hall.png" << "../images/default.png" << true;
    QTest::newRow("a web address") << "http://example.com/hall.png" << "../images/default.png" << true;
    QTest::newRow("an absolute file") << "/etc/hall.png" << "../images/default.png" << true;
    // The program's images are named as the widget files name them, and
    // only so: no resource path, nor a way out of the images.
    QTest::newRow("a resource path") << ":/images/ledOn.png" << "../images/default.png" << true;
    QTest::newRow("a resource URL") << "qrc:/images/ledOn.png" << "../images/default.png" << true;
    QTest::newRow("out of the program's images") << "../images/../qml/QmlDesktop.qml" << "../images/default.png"
                                                 << true;
}

void TestPanelLink::imagePaths()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    QFETCH(bool, warns);

    CControl control;
    WPanelLink* pLink = createLink(&control);
    // Expected only for rejected paths; QtTest fails if an expected warning never arrives.
    if (warns)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("neither in the package nor one of the program's"));
    QVERIFY(pLink->parseWidgetProperty("imagepath", path));
    QCOMPARE(pLink->getQmlProperty("imagePath").toString(), shown);
    // An empty path changes nothing.
    QVERIFY(pLink->parseWidgetProperty("imagepath", ""));
    QCOMPARE(pLink->getQmlProperty("imagePath").toString(), shown);
}

void TestPanelLink::twoClicksJumpOnce()
{
    SkinnedModel model;
    CControl control;
    control.setModel(&model);
    WPanelLink* pLink = createLink(&control);
    // Backslash separators, passed to the model as written.
    QVERIFY(pLink->parseWidgetProperty("path", "..\\Main\\Lobby"));
    QCOMPARE(pLink->jumpTimer().interval(), WPanelLink::jumpDelayMs);

    // A second click while the jump is pending adds no second jump.
    pLink->selectPanel();
    pLink->selectPanel();
    // The jump runs from the event loop, not from the click.
    QVERIFY(model.followedLinks.isEmpty());
    // One jump arrives once the timer fires.
    QTRY_COMPARE(model.followedLinks.size(), 1);
    // Sentinel: a later click jumps again, and nothing came between.
    pLink->selectPanel();
    QTRY_COMPARE(model.followedLinks.size(), 2);
    QCOMPARE(model.followedLinks, (QStringList { "..\\Main\\Lobby", "..\\Main\\Lobby" }));
}

void TestPanelLink::withoutModelAClickDoesNothing()
{
    // Without a model the timer still starts and fires; the test asks only that the timeout
    // arrives.
    CControl control;
    WPanelLink* pLink = createLink(&control);
    QSignalSpy fired(&pLink->jumpTimer(), &QTimer::timeout);
    pLink->selectPanel();
    QVERIFY(fired.wait());
}

void TestPanelLink::tapOnTheItemJumps()
{
    // The view is shown and exposed before the link exists, so the item is drawn in a live window.
    QQuickView* pView = m_pHarness->view();
    pView->resize(300, 200);
    pView->show();
    QVERIFY(QTest::qWaitForWindowExposed(pView));
    SkinnedModel model;
    CControl control;
    control.setModel(&model);
    WPanelLink* pLink = createLink(&control);
    // The item spans x 10 to 130 and y 10 to 50; the click at (70, 30) is its centre: 10 + 120/2
    // and 10 + 40/2.
    for (const auto& [name, value] : Keys { { "x", "10" }, { "y", "10" }, { "width", "120" }, { "height", "40" },
                                           { "path", "..\\Main\\Lobby" }, { "text", "Lobby" } })
        QVERIFY(pLink->parseWidgetProperty(name, value));
    // Waits for a rendered frame so the click lands on a laid-out item.
    QVERIFY(sra::test::waitForFrame(pView));
    QTest::mouseClick(pView, Qt::LeftButton, {}, QPoint(70, 30));
    QTRY_COMPARE(model.followedLinks, QStringList { "..\\Main\\Lobby" });

    // In edit mode a tap is the editor's.
    m_pHarness->bridge()->setProperty("editModeEnable", true);
    QTest::mouseClick(pView, Qt::LeftButton, {}, QPoint(70, 30));
    QVERIFY(!pLink->jumpTimer().isActive());
    m_pHarness->bridge()->setProperty("editModeEnable", false);
}

void TestPanelLink::linkTargetGivesPathAndName()
{
    // Builds root "Scenes" > scene "Main" > panel "Lobby <east>", with the control "Go" beside the
    // panel in the same scene.
    CComposite root;
    root.setType("Scenes");
    auto* pScene = new CComposite;
    pScene->setTypeName("Scene");
    pScene->setName("Main");
    root.addChild(pScene);
    auto* pLobby = new CComposite;
    pLobby->setTypeName("Panel");
    pLobby->setName("Lobby <east>");
    pScene->addChild(pLobby);
    auto* pControl = new CControl;
    pControl->setName("Go");
    pScene->addChild(pControl);

    WPanelLink* pLink = createLink(pControl);
    pControl->setLinkTarget(pLobby);
    // The path is ".." then the scene name and the panel name, joined by backslashes; the label
    // becomes the panel name with "<" left as is.
    QCOMPARE(pLink->targetPath(), QString("..\\Main\\Lobby <east>"));
    QCOMPARE(pLink->getItemText(), QString("Lobby <east>"));
    // Clearing the target keeps the last path.
    pControl->setLinkTarget(nullptr);
    QCOMPARE(pLink->targetPath(), QString("..\\Main\\Lobby <east>"));
}

void TestPanelLink::detachStopsTheJump()
{
    SkinnedModel model;
    CControl control;
    control.setModel(&model);
    WPanelLink* pLink = createLink(&control);
    pLink->selectPanel();
    // detach stops the pending timer, so this link's jump never reaches the model.
    pLink->detach();
    QVERIFY(!pLink->jumpTimer().isActive());
    // Sentinel: another link's jump comes, this one's does not.
    WPanelLink* pOther = createLink(&control);
    pOther->selectPanel();
    QTRY_COMPARE(model.followedLinks.size(), 1);
}

void TestPanelLink::everyWrittenPropertyIsDeclared()
{
    CControl control;
    control.setType("Slider");
    WPanelLink* pLink = createLink(&control);
    // From here on, any warning matching "declares no property" fails the test.
    QTest::failOnWarning(QRegularExpression("declares no property"));
    // Writes every key the link accepts, its own and the label's; a key that is not taken is named
    // in the failure message.
    for (const auto& [key, value] :
         Keys { { "x", "1" }, { "y", "2" }, { "width", "80" }, { "height", "20" }, { "xfract", "0.1" },
                { "text", "Go" }, { "face", "italic" }, { "align", "left" }, { "color", "red" }, { "rotation", "5" },
                { "scale", "2" }, { "edit", "true" }, { "select", "true" }, { "autosize", "true" },
                { "keepImageInBounds", "1" }, { "path", "x" }, { "imagepath", "../images/ledOn.png" },
                { "imagevalid", "Image" }, { "buttonmode", "Button" }, { "hasBorder", "1" } })
        QVERIFY2(pLink->parseWidgetProperty(key, value), qPrintable(key));
    // Waits until the image named by "imagepath" reaches status 1, the value tst_meterpanel labels
    // Image.Ready.
    QTRY_COMPARE(pLink->qmlItem()->findChild<QObject*>("linkImage")->property("status").toInt(), 1);
}

SRA_TEST_MAIN(TestPanelLink)
#include "tst_panellink.moc"
