#include "../document/FakeModel.h"

#include "CComposite.h"
#include "FakeProcessor.h"
#include "FrameWait.h"
#include "HChassis.h"
#include "HRoot.h"
#include "PProtocol.h"
#include "TestEnvironment.h"
#include "WButton.h"
#include "WLabel.h"
#include "WSlider.h"
#include "WidgetHarness.h"

#include <QFile>
#include <QQuickView>
#include <QTemporaryDir>

using sra::test::FakeProcessor;
using sra::test::WidgetHarness;

namespace {

const QByteArray kLevelGet = "GA\"Hall Level\">1";
const QByteArray kLevelSet = "SA \"Hall Level\">1=";
const QByteArray kMuteSet = "SA \"Hall Level\">2=";

QString fixture(const QString& name)
{
    return QStringLiteral(SRA_TEST_DATA_DIR "/") + name;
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
    WidgetHarness harness;
    FakeModel model;
    HRoot design;
    CComposite root;
    QTemporaryDir folder;
    HChassis* pDevice = nullptr;
    CControl* pLevel = nullptr;
    CControl* pMute = nullptr;

    bool open(bool subscriptions)
    {
        processor.setSubscriptionsSupported(subscriptions);
        processor.setValue(kLevelGet, "-10.0");
        processor.setValue("GA\"Hall Level\">2", "0");
        if (!processor.listen() || !writeDesign())
            return false;
        QString failure;
        if (!design.loadDesignFile(folder.filePath("online.mvt"), false, nullptr, &failure)) {
            qWarning() << "design not read:" << failure;
            return false;
        }
        root.setType("Scenes");
        if (!root.loadProject(fixture("online.cpf"), &design, &model))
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
        target.write(source.readAll().replace("@PORT@", QByteArray::number(processor.port())));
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

    // Polls the controls until the device has answered both.
    bool pollUntil(const std::function<bool()>& done)
    {
        return QTest::qWaitFor([&] {
            pLevel->getState();
            pMute->getState();
            return done();
        });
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
    // Answers to polls asked before the drag may show the old value for a
    // moment; the device's own value comes back with the next polls.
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
    QTRY_VERIFY(panel.pDevice->protocol()->isSubscriptionMode());
    QVERIFY(panel.pollUntil([&] { return panel.processor.subscriptions().contains(kLevelGet); }));
    panel.drag({ 0, -12 });
    QTRY_COMPARE(setsOf(panel.processor, kLevelSet), QList<QByteArray> { "-6.0" });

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

    // The user takes the fader back to where it was: the device must hear it.
    panel.drag({ -80, -12 });
    QTRY_COMPARE(setsOf(panel.processor, kLevelSet), (QList<QByteArray> { "-6.0", "-6.0" }));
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

SRA_TEST_MAIN(TestFaderOnline)
#include "tst_faderonline.moc"
