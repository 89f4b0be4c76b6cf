#include "../document/FakeModel.h"

#include "CComposite.h"
#include "FakeProcessor.h"
#include "FrameWait.h"
#include "HChassis.h"
#include "HRoot.h"
#include "PProtocol.h"
#include "SlowLink.h"
#include "TTransform.h"
#include "TestEnvironment.h"
#include "WButton.h"
#include "WLabel.h"
#include "WSlider.h"
#include "WidgetHarness.h"

#include <QFile>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>

using sra::test::FakeProcessor;
using sra::test::SlowLink;
using sra::test::WidgetHarness;

namespace {

const QByteArray kLevelGet = "GA\"Hall Level\">1";
const QByteArray kLevelSet = "SA \"Hall Level\">1=";
const QByteArray kMuteSet = "SA \"Hall Level\">2=";
const QByteArray kMuteGet = "GA\"Hall Level\">2";

QString fixture(const QString& name)
{
    return QStringLiteral(SRA_TEST_DATA_DIR "/") + name;
}

// Every control of the tree with the name, in the order of the pages.
QList<CControl*> controlsNamed(CControl* pControl, const QString& name)
{
    QList<CControl*> found;
    if (auto* pComposite = qobject_cast<CComposite*>(pControl)) {
        for (int i = 0; i < pComposite->childCount(); ++i)
            found += controlsNamed(pComposite->childAt(i), name);
    } else if (pControl && pControl->name() == name) {
        found << pControl;
    }
    return found;
}

// The values the processor was told to set at one address, in order.
QList<QByteArray> setsOf(const FakeProcessor& processor, const QByteArray& prefix)
{
    QList<QByteArray> values;
    for (const QByteArray& message : const_cast<FakeProcessor&>(processor).peer().messages()) {
        if (message.startsWith(prefix))
            values << message.mid(prefix.size());
    }
    return values;
}

// A panel online against the fake processor: the design names the fake's
// port, the panel is read and bound to it, the widgets come from their real
// QML files in a shown view, and the device goes online as the model takes
// it online.
struct OnlinePanel
{
    FakeProcessor processor;
    // Between the program and the processor when its answers are slow.
    std::unique_ptr<SlowLink> pLink;
    WidgetHarness harness;
    FakeModel model;
    HRoot design;
    CComposite root;
    QTemporaryDir folder;
    HChassis* pDevice = nullptr;
    CControl* pLevel = nullptr;
    CControl* pMute = nullptr;

    bool open(bool subscriptions, const QString& panelFile = QStringLiteral("online.cpf"), int answerDelayMs = 0)
    {
        processor.setSubscriptionsSupported(subscriptions);
        processor.setValue(kLevelGet, "-10.0");
        processor.setValue(kMuteGet, "0");
        if (!processor.listen())
            return false;
        if (answerDelayMs > 0) {
            pLink = std::make_unique<SlowLink>(processor.port(), answerDelayMs);
            if (!pLink->listen())
                return false;
        }
        if (!writeDesign())
            return false;
        QString failure;
        if (!design.loadDesignFile(folder.filePath("online.mvt"), false, nullptr, &failure)) {
            qWarning() << "design not read:" << failure;
            return false;
        }
        root.setType("Scenes");
        if (!root.loadProject(fixture(panelFile), &design, &model))
            return false;
        pDevice = qobject_cast<HChassis*>(design.findByCategoryAndAttribute("Chassis", "label", "Main DSP"));
        pLevel = root.findControlByName("Level");
        pMute = root.findControlByName("Mute");
        return pDevice && pLevel && pMute;
    }

    bool writeDesign()
    {
        QFile source(fixture("online.mvt"));
        QFile target(folder.filePath("online.mvt"));
        if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
            return false;
        const quint16 port = pLink ? pLink->port() : processor.port();
        target.write(source.readAll().replace("@PORT@", QByteArray::number(port)));
        return true;
    }

    bool show()
    {
        QQuickView* pView = harness.view();
        pView->resize(640, 480);
        pView->show();
        root.setVisible(true);
        pLevel->setVisible(true);
        pMute->setVisible(true);
        return QTest::qWaitForWindowExposed(pView);
    }

    bool goOnline()
    {
        pDevice->setOnline(true);
        PProtocol* pProtocol = pDevice->protocol();
        pProtocol->setModel(&model);
        pProtocol->onOnlineStateChanged(true);
        return processor.peer().waitForAccepted(1);
    }

    // Polls every control, as the panel does, until done.
    bool pollUntil(const std::function<bool()>& done)
    {
        const QList<CControl*> controls = controlsNamed(&root, "Level") + controlsNamed(&root, "Mute")
            + controlsNamed(&root, "Zone Level") + controlsNamed(&root, "Zone Mute");
        // Long enough for a device that answers in 0.4 s, on a busy machine.
        return QTest::qWaitFor(
            [&] {
                for (CControl* pControl : controls)
                    pControl->getState();
                return done();
            },
            20000);
    }

    WSlider* fader() const { return qobject_cast<WSlider*>(pLevel->findWidgetByType("slider")); }
    WButton* button() const { return qobject_cast<WButton*>(pMute->findWidgetByType("button")); }
    QQuickItem* item(CControlWidget* pWidget) const { return qobject_cast<QQuickItem*>(pWidget->qmlItem()); }
    QPoint faderPoint(double position) const { return WidgetHarness::faderPoint(item(fader()), position); }
    void drag(const QList<double>& positions)
    {
        QVERIFY(sra::test::waitForFrame(harness.view()));
        QTest::mousePress(harness.view(), Qt::LeftButton, {}, faderPoint(positions.first()));
        for (double position : positions.mid(1))
            QTest::mouseMove(harness.view(), faderPoint(position));
        QTest::mouseRelease(harness.view(), Qt::LeftButton, {}, faderPoint(positions.last()));
    }
    void click(CControlWidget* pWidget)
    {
        QQuickItem* pItem = item(pWidget);
        QVERIFY(sra::test::waitForFrame(harness.view()));
        QTest::mouseClick(harness.view(), Qt::LeftButton, {},
                          pItem->mapToScene(QPointF(pItem->width() / 2, pItem->height() / 2)).toPoint());
    }
    double knob() const { return fader()->getQmlProperty("value").toDouble(); }

    static WSlider* faderOf(CControl* pControl)
    {
        return qobject_cast<WSlider*>(pControl->findWidgetByType("slider"));
    }
    static WButton* buttonOf(CControl* pControl)
    {
        return qobject_cast<WButton*>(pControl->findWidgetByType("button"));
    }
    static double knobOf(CControl* pControl) { return faderOf(pControl)->getQmlProperty("value").toDouble(); }
    // The user takes the knob to the position, as the fader's item reports
    // a drag.
    void userMoves(CControl* pControl, double position)
    {
        item(faderOf(pControl))->setProperty("value", position);
    }
};

} // namespace

// A fader and a button of a panel read from its files, bound to the design
// and online against the fake processor on loopback: the user's drag
// reaches the device after the send delay, the device's values move the
// widgets without echo, a click on the button sets its parameter.
class TestFaderOnline : public QObject
{
    Q_OBJECT

private slots:
    void dragReachesTheDevice_data();
    void dragReachesTheDevice();
    void pushedValueMovesTheFaderWithoutEcho();
    void clickSetsTheMute();
    void lateAnswerFromBeforeTheDragDoesNotMoveTheFader();
    void controlsOfOneParameterFollowEachOther_data();
    void controlsOfOneParameterFollowEachOther();
};

void TestFaderOnline::dragReachesTheDevice_data()
{
    QTest::addColumn<bool>("subscriptions");
    QTest::newRow("polling") << false;
    QTest::newRow("subscriptions") << true;
}

void TestFaderOnline::dragReachesTheDevice()
{
    QFETCH(bool, subscriptions);
    OnlinePanel panel;
    QVERIFY(panel.open(subscriptions));
    QVERIFY(panel.show());
    QCOMPARE(qobject_cast<WLabel*>(panel.pLevel->findWidgetByType("label"))->getItemText(), QString("Hall Level"));
    QVERIFY(panel.goOnline());
    // The device's value shows first, and is not sent back: polled, or
    // pushed once the parameter is subscribed.
    if (subscriptions) {
        QTRY_VERIFY(panel.pDevice->protocol()->isSubscriptionMode());
        QVERIFY(panel.pollUntil([&] { return panel.processor.subscriptions().contains(kLevelGet); }));
        panel.processor.pushValue(kLevelGet, "-10.0");
    }
    QVERIFY(panel.pollUntil([&] { return panel.knob() == -20.0; }));

    panel.drag({ -20, -18, -16, -14, -12, -10, -8 });
    QTRY_COMPARE(setsOf(panel.processor, kLevelSet).value(setsOf(panel.processor, kLevelSet).size() - 1),
                 QByteArray("-4.0"));
    const QList<QByteArray> sets = setsOf(panel.processor, kLevelSet);
    // At most one send per delay, never the same value twice running, and
    // the value the knob shows last.
    QVERIFY2(sets.size() <= 7, sets.join(' '));
    for (int i = 1; i < sets.size(); ++i)
        QVERIFY2(sets.at(i) != sets.at(i - 1), sets.join(' '));
    QVERIFY(panel.pollUntil([&] { return panel.knob() == -8.0; }));
    QCOMPARE(panel.fader()->lastValue(), -4.0f);
    QCOMPARE(setsOf(panel.processor, kLevelSet), sets);
    QVERIFY(!sets.contains("-10.0"));
}

void TestFaderOnline::pushedValueMovesTheFaderWithoutEcho()
{
    OnlinePanel panel;
    QVERIFY(panel.open(true));
    QVERIFY(panel.show());
    QVERIFY(panel.goOnline());
    // What holds the next poll back: each write the user makes, never a
    // value the device pushes.
    QSignalSpy writes(panel.pDevice->protocol(), &PProtocol::parameterWriteStarting);
    QTRY_VERIFY(panel.pDevice->protocol()->isSubscriptionMode());
    QVERIFY(panel.pollUntil([&] { return panel.processor.subscriptions().contains(kLevelGet); }));
    panel.drag({ 0, -12 });
    QTRY_COMPARE(setsOf(panel.processor, kLevelSet), QList<QByteArray> { "-6.0" });
    QCOMPARE(writes.size(), 1);

    // Another controller moves the level twice.
    panel.processor.pushValue(kLevelGet, "-31.5");
    QTRY_COMPARE(panel.knob(), -63.0);
    panel.processor.pushValue(kLevelGet, "-40.0");
    QTRY_COMPARE(panel.knob(), -80.0);

    // Sentinel: the button's set arrives after anything the fader might
    // have sent back, and the fader sent nothing.
    panel.click(panel.button());
    QTRY_COMPARE(setsOf(panel.processor, kMuteSet), QList<QByteArray> { "1" });
    QCOMPARE(setsOf(panel.processor, kLevelSet), QList<QByteArray> { "-6.0" });
    QCOMPARE(writes.size(), 2);

    // The user takes the fader back to where it was: the device must hear it.
    panel.drag({ -80, -12 });
    QTRY_COMPARE(setsOf(panel.processor, kLevelSet), (QList<QByteArray> { "-6.0", "-6.0" }));
    QCOMPARE(writes.size(), 3);
}

void TestFaderOnline::clickSetsTheMute()
{
    OnlinePanel panel;
    QVERIFY(panel.open(false));
    QVERIFY(panel.show());
    QVERIFY(panel.goOnline());
    WButton* pButton = panel.button();
    QVERIFY(panel.pollUntil([&] { return panel.processor.count("GA\"Hall Level\">2") > 0; }));
    QVERIFY(!pButton->isChecked());
    QCOMPARE(panel.item(pButton)->property("shownText").toString(), QString("MUTE"));
    QCOMPARE(panel.item(pButton)->property("shownImage").toString(),
             QString("../images/skins/Light/mute_off.png"));

    panel.click(pButton);
    QTRY_COMPARE(setsOf(panel.processor, kMuteSet), QList<QByteArray> { "1" });
    QVERIFY(pButton->isChecked());
    QCOMPARE(panel.item(pButton)->property("shownText").toString(), QString("MUTED"));
    QCOMPARE(panel.item(pButton)->property("shownImage").toString(),
             QString("../images/skins/Accent/Blue/mute_on.png"));
    panel.click(pButton);
    QTRY_COMPARE(setsOf(panel.processor, kMuteSet), (QList<QByteArray> { "1", "0" }));
    QVERIFY(!pButton->isChecked());

    // Within the hold-off a poll's answer does not undo the user's click.
    panel.processor.setValue("GA\"Hall Level\">2", "1");
    const int asked = panel.processor.count("GA\"Hall Level\">2");
    QVERIFY(panel.pollUntil([&] { return panel.processor.count("GA\"Hall Level\">2") > asked + 1; }));
    QVERIFY(!pButton->isChecked());
    QVERIFY(pButton->holdOffTimer().isActive());

    if (qEnvironmentVariableIsSet("SRA_GRAB_DIR")) {
        panel.click(pButton);
        QTRY_VERIFY(pButton->isChecked());
        panel.harness.view()->grabWindow().save(qEnvironmentVariable("SRA_GRAB_DIR") + "/online-panel.png");
    }
}

// A processor that takes 0.4 s to answer, longer than the link waits: a
// poll's answer that was asked before the user's drag comes after the drag's
// set went out and carries the old level. The knob stays where the user left
// it, then follows the answers to polls asked after the set.
void TestFaderOnline::lateAnswerFromBeforeTheDragDoesNotMoveTheFader()
{
    OnlinePanel panel;
    QVERIFY(panel.open(false, QStringLiteral("online.cpf"), 400));
    QVERIFY(panel.show());
    QVERIFY(panel.goOnline());
    QVERIFY(panel.pollUntil([&] { return panel.knob() == -20.0; }));
    QList<double> shown;
    QObject::connect(panel.pLevel->transform(), &TTransform::replyValueReady, panel.fader(),
                     [&] { shown << panel.knob(); });

    // The answer of a poll that reached the processor is held on the way
    // until the set has gone out, however slow this machine.
    panel.pLink->pause();
    const int asked = panel.processor.count(kLevelGet);
    QVERIFY(panel.pollUntil([&] { return panel.processor.count(kLevelGet) > asked; }));
    panel.userMoves(panel.pLevel, -8);
    QTRY_COMPARE(panel.fader()->lastValue(), -4.0f);
    const qsizetype deliveredBeforeTheSet = panel.pLink->delivered().size();
    panel.pLink->resume();

    // Sentinels: the old level came after the set, and so did an answer to
    // a poll asked after it.
    QTRY_VERIFY_WITH_TIMEOUT(panel.pLink->delivered().mid(deliveredBeforeTheSet).contains(kLevelGet + "=-10.0"),
                             20000);
    QVERIFY(panel.pollUntil(
        [&] { return panel.pLink->delivered().mid(deliveredBeforeTheSet).contains(kLevelGet + "=-4.0"); }));
    QCOMPARE(panel.knob(), -8.0);
    QVERIFY2(!shown.contains(-20.0), qPrintable(QString::number(shown.size())));
    const QList<QByteArray> sets = setsOf(panel.processor, kLevelSet);
    QCOMPARE(QSet<QByteArray>(sets.cbegin(), sets.cend()), QSet<QByteArray>{ "-4.0" });

    // Another controller moves the level: the fader follows.
    panel.processor.setValue(kLevelGet, "-30.0");
    QVERIFY(panel.pollUntil([&] { return panel.knob() == -60.0; }));
    QVERIFY(!shown.contains(-20.0));
}

// Two controls bound to one parameter, each with its own transform or
// sharing one (the same control on two pages): the user's change on one
// shows on the other at once, before the device says anything (its answers
// are held on the way meanwhile), in polling and in subscription mode.
void TestFaderOnline::controlsOfOneParameterFollowEachOther_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("otherName");
    QTest::addColumn<int>("otherPage");
    QTest::addColumn<bool>("subscriptions");

    for (const bool subscriptions : { false, true }) {
        const char* mode = subscriptions ? "subscriptions" : "polling";
        QTest::addRow("fader, own transform, %s", mode) << "Level" << "Zone Level" << 0 << subscriptions;
        QTest::addRow("fader, shared transform, %s", mode) << "Level" << "Level" << 1 << subscriptions;
        QTest::addRow("button, own transform, %s", mode) << "Mute" << "Zone Mute" << 0 << subscriptions;
        QTest::addRow("button, shared transform, %s", mode) << "Mute" << "Mute" << 1 << subscriptions;
    }
}

void TestFaderOnline::controlsOfOneParameterFollowEachOther()
{
    QFETCH(QString, name);
    QFETCH(QString, otherName);
    QFETCH(int, otherPage);
    QFETCH(bool, subscriptions);
    OnlinePanel panel;
    QVERIFY(panel.open(subscriptions, QStringLiteral("one-key.cpf"), 400));
    QVERIFY(panel.show());
    QVERIFY(panel.goOnline());
    CControl* pUser = controlsNamed(&panel.root, name).value(0);
    CControl* pOther = controlsNamed(&panel.root, otherName).value(otherPage);
    QVERIFY(pUser && pOther && pUser != pOther);
    QCOMPARE(pUser->transform() == pOther->transform(), name == otherName);
    const bool fader = name == QLatin1String("Level");
    const QByteArray get = fader ? kLevelGet : kMuteGet;
    const QByteArray before = fader ? "-10.0" : "0";
    QSignalSpy otherShows(pOther->transform(), &TTransform::replyValueReady);
    if (subscriptions)
        QTRY_VERIFY(panel.pDevice->protocol()->isSubscriptionMode());
    // Both controls have asked for the parameter and show the device's value.
    QVERIFY(panel.pollUntil([&] {
        return subscriptions ? panel.processor.subscriptions().contains(get) : !otherShows.isEmpty();
    }));
    if (subscriptions) {
        otherShows.clear();
        panel.processor.pushValue(get, before);
        QVERIFY(otherShows.wait());
    }
    if (fader)
        QCOMPARE(OnlinePanel::knobOf(pOther), -20.0);
    else
        QVERIFY(!OnlinePanel::buttonOf(pOther)->isChecked());

    panel.pLink->pause();
    if (fader)
        panel.userMoves(pUser, -8);
    else
        panel.click(OnlinePanel::buttonOf(pUser));
    if (fader)
        QTRY_COMPARE(OnlinePanel::knobOf(pOther), -8.0);
    else
        QTRY_VERIFY(OnlinePanel::buttonOf(pOther)->isChecked());
    const qsizetype shownAtOnce = otherShows.size();
    panel.pLink->resume();

    const QByteArray set = fader ? kLevelSet + "-4.0" : kMuteSet + "1";
    QTRY_VERIFY_WITH_TIMEOUT(panel.processor.count(set) > 0, 20000);
    // The device's own answer after the set agrees; none from before it
    // shows.
    QVERIFY(panel.pollUntil([&] { return otherShows.size() > shownAtOnce; }));
    if (fader)
        QCOMPARE(OnlinePanel::knobOf(pOther), -8.0);
    else
        QVERIFY(OnlinePanel::buttonOf(pOther)->isChecked());
}

SRA_TEST_MAIN(TestFaderOnline)
#include "tst_faderonline.moc"
