#include "CControl.h"
#include "HNode.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "WDropSite.h"
#include "WidgetHarness.h"

#include "../document/FakeModel.h"

#include <QUrl>

using sra::test::ScriptedPrompts;
using sra::test::WidgetHarness;

namespace {

// Records the controls the panel was asked to let go of.
class PanelModel : public FakeModel
{
public:
    // Pointer and flag go into parallel lists, so removed[i] pairs with deleted[i]; letting go
    // once yields { &m_held } and { false }.
    void removeControlFromCurrentPanel(CControl* pControl, bool deleteControl) override
    {
        removed << pControl;
        deleted << deleteControl;
    }
    QList<CControl*> removed;
    QList<bool> deleted;
};

// A design node offering one property for drops.
class DroppedNode : public HNode
{
public:
    explicit DroppedNode(const QString& type)
        : m_type(type)
    {
    }
    QString findProperty(const QString& name) const override
    {
        // Any other name gives a null QString, which the drops "no such property" row reaches by
        // asking for "other".
        return name == QLatin1String("controlType") ? m_type : QString();
    }

private:
    QString m_type;
};

// A widget standing for the held control's fader (properties, tool tip) or
// the site's label (its text). Each has a tip of its own, so that the one
// shown tells whose it is.
class StandIn : public WWidget
{
public:
    explicit StandIn(const QString& type) { setType(type); }
    bool hasProperties() const override { return type() == QLatin1String("slider"); }
    void showProperties(CAttributes*) override { ++propertiesShown; }
    QString buildToolTip() const override
    {
        return type() == QLatin1String("slider") ? QStringLiteral("Hall : Level 1") : QStringLiteral("Site label");
    }
    // Every text is kept in order, so tests can see the label's text history: the held name, then
    // "Title" after letting go.
    void setText(const QString& text) override { texts << text; }
    int propertiesShown = 0;
    QStringList texts;
};

} // namespace

// The drop site is not made by the factory: it comes from its QML file
// directly. It holds and lets go of a control, moves it along, forwards
// requests to it, and checks and confirms drops through the prompts.
class TestDropSite : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keys_data();
    void keys();
    void holdingAControl();
    void lettingGo();
    void holdingAnotherLetsTheFirstGo();
    void movingTheSite();
    void requestsReachTheHeldControl();
    void drops_data();
    void drops();

private:
    WDropSite* createSite();
    void hold();

    PanelModel m_model;
    CControl m_siteControl;
    CControl m_held;
    StandIn* m_pLabel = nullptr;
    StandIn* m_pFader = nullptr;
    WDropSite* m_pSite = nullptr;
    std::unique_ptr<WidgetHarness> m_pHarness;
};

void TestDropSite::init()
{
    // A new harness for each test function; cleanup reset the one before.
    m_pHarness = std::make_unique<WidgetHarness>();
    m_model.removed.clear();
    m_model.deleted.clear();
    // The member controls outlive each test, so their widget lists are emptied before widgets are
    // added again.
    m_siteControl.clearWidgets();
    m_held.clearWidgets();
    m_siteControl.setModel(&m_model);
    m_held.setName(QStringLiteral("Level 1"));
    m_held.setId(42);
    // Holding sets the held control's drop host to the site control, so it starts each test
    // cleared.
    m_held.setDropHost(nullptr);
    m_pLabel = new StandIn(QStringLiteral("label"));
    m_pLabel->setParent(m_pHarness->rootItem());
    m_pFader = new StandIn(QStringLiteral("slider"));
    m_pFader->setParent(m_pHarness->rootItem());
    // The label comes first in the site's control, as in a panel file.
    m_siteControl.addWidget(m_pLabel);
    // createSite adds the site to m_siteControl, after the label.
    m_pSite = createSite();
    QVERIFY(m_pSite);
    m_held.addWidget(m_pFader);
}

void TestDropSite::cleanup()
{
    m_siteControl.clearWidgets();
    // The member controls outlive the harness, so their widgets are taken off first.
    m_held.clearWidgets();
    m_pHarness.reset();
}

WDropSite* TestDropSite::createSite()
{
    // Null if the QML file does not give a WDropSite; init's QVERIFY then fails the test.
    auto* pSite = qobject_cast<WDropSite*>(
            m_pHarness->factory().createFromUrl(QUrl(QStringLiteral("qrc:/qmlcontrol/QmlDropsite.qml"))));
    if (!pSite)
        return nullptr;
    pSite->setControl(&m_siteControl);
    pSite->setType(QStringLiteral("dropsite"));
    m_siteControl.addWidget(pSite);
    // Sets the control type to "Slider": keys checks that no row changes it, and drops checks
    // dropped types against it.
    pSite->parseWidgetProperty(QStringLiteral("type"), QStringLiteral("Slider"));
    return pSite;
}

void TestDropSite::hold()
{
    // Passing nullptr to setChildControl instead lets the held control go.
    m_pSite->setChildControl(&m_held);
}

void TestDropSite::keys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");
    // Titles are wrapped in italics and markup is escaped, so "A<b>" becomes "<i>A&lt;b&gt;</i>".
    QTest::newRow("title") << "title" << "Level" << true << "label" << QVariant("<i>Level</i>");
    QTest::newRow("title with markup") << "title" << "A<b>" << true << "label" << QVariant("<i>A&lt;b&gt;</i>");
    QTest::newRow("scale") << "scale" << "1.5" << true << "textScale" << QVariant(1.5);
    QTest::newRow("child") << "child" << "12" << true << "" << QVariant(12);
    // A child that is not a number, or is negative, is still taken but leaves the id at 0.
    QTest::newRow("child not a number") << "child" << "twelve" << true << "" << QVariant(0);
    QTest::newRow("child negative") << "child" << "-3" << true << "" << QVariant(0);
    QTest::newRow("id") << "id" << "7" << true << "" << QVariant(7);
    // Keys are case-sensitive and only some are known: "xfract" and "Title" are not taken.
    QTest::newRow("fraction") << "xfract" << "0.5" << false << "" << QVariant(0);
    QTest::newRow("other case") << "Title" << "x" << false << "" << QVariant(0);
}

void TestDropSite::keys()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, taken);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);
    QCOMPARE(m_pSite->parseWidgetProperty(key, value), taken);
    // Rows with an empty property check the site's id instead of a QML property.
    if (property.isEmpty())
        QCOMPARE(m_pSite->id(), expected.toInt());
    else
        QCOMPARE(m_pSite->getQmlProperty(property.toLatin1().constData()), expected);
    QCOMPARE(m_pSite->getControlType(), QStringLiteral("Slider"));
}

void TestDropSite::holdingAControl()
{
    QVERIFY(m_pSite->getQmlProperty("enableDrop").toBool());
    hold();
    QVERIFY(m_pSite->hasChildControl());
    QCOMPARE(m_pSite->childControl(), &m_held);
    QCOMPARE(m_pSite->getQmlProperty("enableDrop").toBool(), false);
    QCOMPARE(m_pSite->getQmlProperty("enableProperties").toBool(), true);
    // The site takes the held control's id, 42 from init.
    QCOMPARE(m_pSite->id(), 42);
    // The label is the site control's first widget, so it shows the held control's name.
    QCOMPARE(m_pLabel->texts, QStringList { "Level 1" });
    QCOMPARE(m_held.dropHost(), &m_siteControl);
    // Holding alone asks the model to remove nothing.
    QVERIFY(m_model.removed.isEmpty());
}

void TestDropSite::lettingGo()
{
    hold();
    m_pSite->setChildControl(nullptr);
    QCOMPARE(m_model.removed, QList<CControl*> { &m_held });
    // The model is asked to remove the control without deleting it.
    QCOMPARE(m_model.deleted, QList<bool> { false });
    QVERIFY(!m_pSite->hasChildControl());
    QCOMPARE(m_pSite->id(), 0);
    QCOMPARE(m_pSite->getQmlProperty("enableDrop").toBool(), true);
    QCOMPARE(m_pSite->getQmlProperty("enableProperties").toBool(), false);
    // After letting go the label falls back to "Title".
    QCOMPARE(m_pLabel->texts, (QStringList { "Level 1", "Title" }));
    QCOMPARE(m_held.dropHost(), nullptr);
    // An empty site has nothing to let go of.
    m_pSite->deleteChild();
    QCOMPARE(m_model.removed.size(), 1);
}

void TestDropSite::holdingAnotherLetsTheFirstGo()
{
    hold();
    CControl other;
    other.setName(QStringLiteral("Level 2"));
    other.setId(43);
    // Holding another first lets m_held go, as the model's list shows.
    m_pSite->setChildControl(&other);
    QCOMPARE(m_model.removed, QList<CControl*> { &m_held });
    QCOMPARE(m_held.dropHost(), nullptr);
    QCOMPARE(other.dropHost(), &m_siteControl);
    QCOMPARE(m_pSite->id(), 43);
    // other has no widgets, so there are no properties to enable, unlike m_held with its fader.
    QCOMPARE(m_pSite->getQmlProperty("enableProperties").toBool(), false);
    QCOMPARE(m_pLabel->texts.last(), QStringLiteral("Level 2"));
    // other is a local, so the site lets it go before it is destroyed.
    m_pSite->setChildControl(nullptr);
}

void TestDropSite::movingTheSite()
{
    WWidget* pHeldItem = m_pHarness->create(QStringLiteral("frame"), &m_held);
    QVERIFY(pHeldItem);
    pHeldItem->setItemRect(QRectF(10, 10, 50, 50));
    m_pSite->setItemRect(QRectF(0, 0, 200, 200));

    // An empty site moves only itself: (0,0) to (5,7).
    m_pSite->moveBy(QPointF(5, 7));
    QCOMPARE(m_pSite->getItemRect(), QRectF(5, 7, 200, 200));
    QCOMPARE(pHeldItem->getItemRect(), QRectF(10, 10, 50, 50));

    hold();
    m_pSite->moveBy(QPointF(5, 7));
    // Holding, the same offset moves both: the site (5,7) to (10,14), the held item (10,10) to
    // (15,17).
    QCOMPARE(m_pSite->getItemRect(), QRectF(10, 14, 200, 200));
    QCOMPARE(pHeldItem->getItemRect(), QRectF(15, 17, 50, 50));
    // A held control does not move by itself.
    m_held.moveBy(QPointF(100, 100));
    QCOMPARE(pHeldItem->getItemRect(), QRectF(15, 17, 50, 50));
}

void TestDropSite::requestsReachTheHeldControl()
{
    // With nothing held there is no tip, and properties shows nothing.
    QCOMPARE(m_pSite->getToolTip(true), QString());
    m_pSite->properties();
    QCOMPARE(m_pFader->propertiesShown, 0);
    hold();
    QCOMPARE(m_pSite->getToolTip(true), QStringLiteral("Hall : Level 1"));
    // Only getToolTip(true) forwards to the held control.
    QCOMPARE(m_pSite->getToolTip(false), QString());
    // The item asks through the meta-object, as QML does.
    QString shown;
    QVERIFY(QMetaObject::invokeMethod(m_pSite, "getToolTip", Q_RETURN_ARG(QString, shown), Q_ARG(bool, true)));
    QCOMPARE(shown, QStringLiteral("Hall : Level 1"));
    QVERIFY(QMetaObject::invokeMethod(m_pSite, "properties"));
    QCOMPARE(m_pFader->propertiesShown, 1);
}

void TestDropSite::drops_data()
{
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<bool>("occupied");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("shownKind");
    QTest::addColumn<QString>("shownText");
    const QString overwrite = QStringLiteral("There is already a control in this location.\nDo you want to overwrite?");
    QTest::newRow("its type") << "Slider" << false << false << true << "" << "";
    // The type check is case-sensitive, so "slider" is refused with a warning.
    QTest::newRow("type in other case") << "slider" << false << false << false << "warning"
                                        << "Cannot drop a slider on a Slider site.";
    QTest::newRow("other type") << "Button" << false << false << false << "warning"
                                << "Cannot drop a Button on a Slider site.";
    // A null dropped type makes drops ask for "other", which DroppedNode does not answer, so the
    // drop is refused without a prompt.
    QTest::newRow("no such property") << QString() << false << false << false << "" << "";
    // An occupied site asks first; the answer decides, so "keep" is refused.
    QTest::newRow("occupied, overwrite") << "Slider" << true << true << true << "question" << overwrite;
    QTest::newRow("occupied, keep") << "Slider" << true << false << false << "question" << overwrite;
    // A wrong type is refused with a warning before any question about overwriting.
    QTest::newRow("occupied, other type") << "Button" << true << true << false << "warning"
                                          << "Cannot drop a Button on a Slider site.";
}

void TestDropSite::drops()
{
    QFETCH(QString, dropped);
    QFETCH(bool, occupied);
    QFETCH(bool, answer);
    QFETCH(bool, accepted);
    QFETCH(QString, shownKind);
    QFETCH(QString, shownText);

    ScriptedPrompts prompts;
    // One answer is queued for every row and stays unused when no question is asked.
    prompts.questionAnswers.enqueue(answer);
    if (occupied)
        hold();
    DroppedNode node(dropped);
    QCOMPARE(m_pSite->acceptDrop(&node, dropped.isNull() ? QStringLiteral("other") : QStringLiteral("controlType")),
             accepted);
    // Each row shows at most one prompt.
    QCOMPARE(prompts.shown.size(), shownKind.isEmpty() ? 0 : 1);
    if (!shownKind.isEmpty()) {
        QCOMPARE(prompts.shown.first().kind, shownKind);
        // Questions and warnings alike carry the title "Warning".
        QCOMPARE(prompts.shown.first().title, QStringLiteral("Warning"));
        QCOMPARE(prompts.shown.first().text, shownText);
    }
    // Answering does not let go of the held control.
    QCOMPARE(m_pSite->childControl(), occupied ? &m_held : nullptr);
    // A null node is refused.
    QVERIFY(!m_pSite->acceptDrop(nullptr, QStringLiteral("controlType")));
    if (occupied)
        m_pSite->setChildControl(nullptr);
}

SRA_TEST_MAIN(TestDropSite)
#include "tst_dropsite.moc"
