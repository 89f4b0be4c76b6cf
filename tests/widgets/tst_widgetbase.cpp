/*
 * Exercises the WWidget base in two ways: through widgets the harness builds from the program's
 * QML files, and through EchoWidget, a subclass registered to QML in initTestCase and loaded from
 * a QML document the harness writes to a file. The tests cover key parsing into fractions and item
 * properties, scaling and moving, colours, suppression of echoes between linked widgets and the
 * device, repeated binding, detach and teardown order, tool tips, and chassis lookups through a
 * transform's node. EchoWidget's counters record how often device replies and online changes
 * actually reached it. Each test function gets a fresh harness from init, and cleanup drops it
 * afterwards.
 */
#include "CControl.h"
#include "HChassis.h"
#include "HComposite.h"
#include "RecordingProtocol.h"
#include "ScriptedPrompts.h"
#include "TStrV.h"
#include "TestEnvironment.h"
#include "WWidget.h"
#include "WidgetHarness.h"

#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>

#include <cmath>
#include <limits>

using sra::test::RecordingProtocol;
using sra::test::ScriptedPrompts;
using sra::test::WidgetHarness;

// A widget the way the value widgets use the base: the item calls
// outputValue when its "value" changes, a change by the user is sent and
// handed to the linked widget, a device reply is shown with sending
// disabled; a poll timer stands for a meter's.
class EchoWidget : public WWidget
{
    Q_OBJECT

public:
    // The poll timer is parented to the widget, so it is destroyed along with it. Its timeout
    // checks protocol() on every tick, so once the protocol is cleared a pending tick requests
    // nothing.
    explicit EchoWidget(QQuickItem* parent = nullptr)
        : WWidget(parent)
        , pollTimer(new QTimer(this))
    {
        connect(pollTimer, &QTimer::timeout, this, [this] {
            if (protocol())
                protocol()->requestMeterStatus(transform());
        });
    }

    // Binds through the base first and then follows the transform's replies.
    // repeatedBindingConnectsOnce expects three such calls to still deliver each reply exactly
    // once.
    void setTransform(TTransform* pTransform) override
    {
        WWidget::setTransform(pTransform);
        followTransformReplies();
    }
    // Counts each reply that arrives and shows the transform's reply value on "value" through
    // showDeviceValue. The linked-widget test expects the resulting item change to send nothing,
    // because showDeviceValue shows the value with sending disabled.
    void setState() override
    {
        ++states;
        int reply = 0;
        transform()->getReplyInt(reply);
        showDeviceValue("value", reply);
    }
    // Reads the value the sibling wrote into the shared transform and puts it on the item. The
    // item's onValueChanged then calls outputValue, which returns early while
    // isApplyingLinkedValue is set.
    bool showLinkedValue() override
    {
        int value = 0;
        transform()->getDataInt(value);
        setQmlProperty("value", value);
        return true;
    }
    void onOnlineStateChanged(bool) override { ++onlineChanges; }
    // Answers from offersToolTip, so a test can make this widget decline to supply the control's
    // tool tip.
    bool hasToolTip() const override { return offersToolTip; }

    QTimer* pollTimer;
    int states = 0;
    int onlineChanges = 0;
    bool offersToolTip = true;

public slots:
    // Sends only a change made by the user, with a transform bound. The value is written to the
    // transform before sendToDevice, and only then passed on to the linked widget, which reads it
    // back from the transform.
    void outputValue(int value)
    {
        if (!isSendEnabled() || isApplyingLinkedValue() || !transform())
            return;
        transform()->setDataInt(value);
        sendToDevice();
        passToLinkedWidget();
    }
};

namespace {

// The item declares text, value and fill. The initial empty text and white fill are the values the
// unknown-key and refused-colour rows expect to remain, and every change of value calls the
// embedded widget's outputValue.
const QByteArray kEchoDocument = "import QtQuick\n"
                                 "import echowidget 1.0\n"
                                 "Item {\n"
                                 "    property string text: ''\n"
                                 "    property int value: 0\n"
                                 "    property color fill: 'white'\n"
                                 "    onValueChanged: wwidget.outputValue(value)\n"
                                 "    EchoWidget { id: wwidget; objectName: 'widget' }\n"
                                 "}\n";

// Casts the bridge's item to QQuickItem so tests can set item properties and read the item's
// position.
QQuickItem* itemOf(WWidget* pWidget)
{
    return qobject_cast<QQuickItem*>(pWidget->qmlItem());
}

} // namespace

// The widget base with the program's own QML files: the shared widget keys,
// the layout operations, echo suppression between linked widgets and the
// device, binding and teardown, the tool tip and the device lookups.
class TestWidgetBase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fractions_data();
    void fractions();
    void sliderLabel_data();
    void sliderLabel();
    void sharedKeys_data();
    void sharedKeys();
    void withoutItemNothingHappens();
    void undeclaredPropertyIsNotWritten();
    void scale_data();
    void scale();
    void moveByKeepsFractions();
    void colours_data();
    void colours();
    void linkedWidgetsPassValuesWithoutEcho();
    void repeatedBindingConnectsOnce();
    void detachLeavesNothingToReach();
    void detachedWidgetOutlivesItsProtocol();
    void toolTip_data();
    void toolTip();
    void toolTipComesFromFirstWidgetOffering();
    void baseShowsNoProperties();
    void chassisLookups_data();
    void chassisLookups();
    void lookupsWithoutNodeWarn();

private:
    EchoWidget* createEcho(CControl* pControl = nullptr);

    std::unique_ptr<WidgetHarness> m_pHarness;
};

// Registers the type once for the whole case, before any echo document is loaded, since that
// document imports echowidget 1.0.
void TestWidgetBase::initTestCase()
{
    qmlRegisterType<EchoWidget>("echowidget", 1, 0, "EchoWidget");
}

void TestWidgetBase::init()
{
    m_pHarness = std::make_unique<WidgetHarness>();
}

void TestWidgetBase::cleanup()
{
    m_pHarness.reset();
}

// Each call writes the same document and loads a new instance of it. The widget is added to the
// control only when one is given, and that is how the control's tool-tip lookup finds it.
EchoWidget* TestWidgetBase::createEcho(CControl* pControl)
{
    const QUrl url = m_pHarness->writeQml("Echo.qml", kEchoDocument);
    auto* pWidget = qobject_cast<EchoWidget*>(m_pHarness->factory().createFromUrl(url));
    if (pWidget) {
        pWidget->setControl(pControl);
        pWidget->setType("echo");
        if (pControl)
            pControl->addWidget(pWidget);
    }
    return pWidget;
}

// Keys in file order, as "name=value", and the four fractions after them.
void TestWidgetBase::fractions_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QList<double>>("expected");
    QTest::newRow("untouched") << QStringList {} << QList<double> { 0, 0, 1, 1 };
    // xfract 0.25 keeps the right edge at 1, so the width becomes 1 - 0.25 = 0.75.
    QTest::newRow("xfract keeps the right edge") << QStringList { "xfract=0.25" } << QList<double> { 0.25, 0, 0.75, 1 };
    QTest::newRow("widthfract after xfract holds") << QStringList { "xfract=0.25", "widthfract=0.5" }
                                                   << QList<double> { 0.25, 0, 0.5, 1 };
    // widthfract 0.5 puts the right edge at 0.5; the later xfract 0.25 keeps that edge, leaving a
    // width of 0.5 - 0.25 = 0.25.
    QTest::newRow("widthfract before xfract is moved")
            << QStringList { "widthfract=0.5", "xfract=0.25" } << QList<double> { 0.25, 0, 0.25, 1 };
    // Each yfract keeps the bottom edge at 1: 0.5 gives a height of 0.5, and then 0.25 gives a
    // height of 0.75.
    QTest::newRow("yfract twice") << QStringList { "yfract=0.5", "yfract=0.25" }
                                  << QList<double> { 0, 0.25, 1, 0.75 };
    QTest::newRow("heightfract as given") << QStringList { "heightfract=0.125" } << QList<double> { 0, 0, 1, 0.125 };
    // "half" reads as 0, which moves x back to 0 and, with the right edge kept at 1, the width
    // back to 1.
    QTest::newRow("not a number is 0") << QStringList { "xfract=0.5", "xfract=half" }
                                       << QList<double> { 0, 0, 1, 1 };
}

void TestWidgetBase::fractions()
{
    QFETCH(QStringList, keys);
    QFETCH(QList<double>, expected);
    WWidget* pWidget = m_pHarness->create("slider");
    QVERIFY(pWidget);
    for (const QString& key : keys)
        QVERIFY(pWidget->parseWidgetProperty(key.section('=', 0, 0), key.section('=', 1)));
    QCOMPARE(pWidget->xfract(), expected[0]);
    QCOMPARE(pWidget->yfract(), expected[1]);
    QCOMPARE(pWidget->widthfract(), expected[2]);
    QCOMPARE(pWidget->heightfract(), expected[3]);
}

void TestWidgetBase::sliderLabel_data()
{
    QTest::addColumn<QString>("controlType");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("expected");
    QTest::newRow("fraction key on a fader's label") << "Slider" << "xfract" << true;
    QTest::newRow("title passes the fraction handler") << "Slider" << "title" << true;
    // "x" is taken by the geometry handling before the fraction handler runs, so sliderLabel stays
    // false; only a label on a control of type exactly "Slider" is expected to set it.
    QTest::newRow("geometry key stops before it") << "Slider" << "x" << false;
    // A label reads no link keys, so they pass the fraction handler too.
    QTest::newRow("link key passes it on a label") << "Slider" << "id" << true;
    QTest::newRow("button's label") << "Button" << "xfract" << false;
    QTest::newRow("control type is case-sensitive") << "slider" << "xfract" << false;
}

void TestWidgetBase::sliderLabel()
{
    QFETCH(QString, controlType);
    QFETCH(QString, key);
    QFETCH(bool, expected);
    CControl control;
    control.setType(controlType);
    WWidget* pWidget = m_pHarness->create("label", &control);
    QVERIFY(pWidget);
    // The return value is ignored here; only the item's sliderLabel flag is compared.
    pWidget->parseWidgetProperty(key, "0.5");
    QCOMPARE(pWidget->getQmlProperty("sliderLabel").toBool(), expected);
}

void TestWidgetBase::sharedKeys_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("x") << "x" << "12.5" << true << "x" << QVariant(12.5);
    QTest::newRow("x not a number") << "x" << "abc" << true << "x" << QVariant(0.0);
    QTest::newRow("y") << "y" << "-4" << true << "y" << QVariant(-4.0);
    QTest::newRow("width") << "width" << "40" << true << "width" << QVariant(40.0);
    QTest::newRow("height") << "height" << "30.25" << true << "height" << QVariant(30.25);
    QTest::newRow("z") << "z" << "2" << true << "z" << QVariant(2.0);
    // z accepts only whole numbers; "2.5", like text that is not a number, leaves it at 0.
    QTest::newRow("z with a fraction part") << "z" << "2.5" << true << "z" << QVariant(0.0);
    QTest::newRow("z not a number") << "z" << "top" << true << "z" << QVariant(0.0);
    // "title" writes the item's text property.
    QTest::newRow("title") << "title" << "Gain" << true << "text" << QVariant("Gain");
    // Not taken: "X" is not "x", and x stays at 0.
    QTest::newRow("keys are case-sensitive") << "X" << "12" << false << "x" << QVariant(0.0);
    QTest::newRow("unknown key") << "colour" << "red" << false << "text" << QVariant("");
}

void TestWidgetBase::sharedKeys()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(bool, taken);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);
    // A widget that keeps the base's reading of the keys.
    WWidget* pWidget = createEcho();
    QVERIFY(pWidget);
    QCOMPARE(pWidget->parseWidgetProperty(name, value), taken);
    QCOMPARE(pWidget->getQmlProperty(property.toLatin1().constData()), expected);
}

// A plain WWidget with no QML item behind it. Key parsing and processRect refuse, the second with
// a warning, yet processLink still records the id on the widget. The calls that follow must do
// nothing, and the getters return invalid or empty values.
void TestWidgetBase::withoutItemNothingHappens()
{
    CControl control;
    WWidget widget;
    widget.setControl(&control);
    QVERIFY(!widget.parseWidgetProperty("x", "1"));
    QTest::ignoreMessage(QtWarningMsg, "WWidget::processRect m_pWidget is not defined");
    QVERIFY(!widget.processRect("x", "1"));
    QVERIFY(widget.processLink("id", "4"));
    QCOMPARE(widget.id(), 4);

    widget.setItemVisible(false);
    widget.moveBy(QPointF(3, 3));
    widget.scale(2.0f, true);
    widget.setQmlColor("fill", "red");
    widget.setItemRect(QRectF(1, 2, 3, 4));
    QVERIFY(!widget.getQmlProperty("x").isValid());
    QCOMPARE(widget.getRect(), QRectF());
    QCOMPARE(widget.getItemRect(), QRectF());
    QCOMPARE(widget.getItemText(), QString());
}

// An item ignores a property it does not declare; the bridge says so rather
// than leave a value on the item that nothing reads.
void TestWidgetBase::undeclaredPropertyIsNotWritten()
{
    WWidget* pWidget = m_pHarness->create("frame");
    QVERIFY(pWidget);
    QTest::ignoreMessage(QtWarningMsg, "WWidget::setQmlProperty: the frame item declares no property sliderLabel");
    pWidget->setQmlProperty("sliderLabel", true);
    QVERIFY(!pWidget->getQmlProperty("sliderLabel").isValid());
    // Setting an undeclared name on a QObject would add a dynamic property to it; the test expects
    // none to have been added.
    QVERIFY(pWidget->qmlItem()->dynamicPropertyNames().isEmpty());
}

void TestWidgetBase::scale_data()
{
    QTest::addColumn<float>("factor");
    QTest::addColumn<bool>("scaleX");
    QTest::addColumn<bool>("withControl");
    QTest::addColumn<QRectF>("expected");
    const QRectF start(10, 20, 30, 40);
    // With a factor of 2, (10, 20, 30, 40) becomes (20, 40, 60, 80).
    QTest::newRow("multiply") << 2.0f << true << true << QRectF(20, 40, 60, 80);
    // With scaleX false, x and width are divided instead (10 / 2 = 5, 30 / 2 = 15), while y and
    // height are still multiplied.
    QTest::newRow("divide x and width") << 2.0f << false << true << QRectF(5, 40, 15, 80);
    // Zero, negative, NaN and infinite factors each leave the starting rectangle unchanged.
    QTest::newRow("zero ignored") << 0.0f << false << true << start;
    QTest::newRow("negative ignored") << -1.0f << true << true << start;
    QTest::newRow("not a number ignored") << std::numeric_limits<float>::quiet_NaN() << true << true << start;
    QTest::newRow("infinite ignored") << std::numeric_limits<float>::infinity() << false << true << start;
    QTest::newRow("without control nothing") << 2.0f << true << false << start;
}

void TestWidgetBase::scale()
{
    QFETCH(float, factor);
    QFETCH(bool, scaleX);
    QFETCH(bool, withControl);
    QFETCH(QRectF, expected);
    CControl control;
    // A text edit keeps the base's scaling and fractions.
    WWidget* pWidget = m_pHarness->create("textedit", withControl ? &control : nullptr);
    QVERIFY(pWidget);
    pWidget->setItemRect(QRectF(10, 20, 30, 40));
    pWidget->parseWidgetProperty("xfract", "0.5");
    pWidget->scale(factor, scaleX);
    QCOMPARE(pWidget->getRect(), expected);
    // Scaling leaves the fractions alone: xfract 0.5 still gives widthfract 0.5.
    QCOMPARE(pWidget->xfract(), 0.5);
    QCOMPARE(pWidget->widthfract(), 0.5);
}

void TestWidgetBase::moveByKeepsFractions()
{
    WWidget* pWidget = m_pHarness->create("dialer");
    QVERIFY(pWidget);
    pWidget->setItemRect(QRectF(10, 20, 30, 40));
    pWidget->parseWidgetProperty("yfract", "0.25");
    pWidget->moveBy(QPointF(5, -3));
    // (10, 20) moved by (5, -3) becomes (15, 17), and the size is kept; the item's own position
    // must follow.
    QCOMPARE(pWidget->getRect(), QRectF(15, 17, 30, 40));
    QCOMPARE(itemOf(pWidget)->position(), QPointF(15, 17));
    QCOMPARE(pWidget->yfract(), 0.25);
    // yfract 0.25 with the bottom edge kept at 1 gives a heightfract of 0.75 both before and after
    // the move.
    QCOMPARE(pWidget->heightfract(), 0.75);
}

void TestWidgetBase::colours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("name") << "red" << false << QColor(Qt::red);
    QTest::newRow("hexadecimal") << "#1D98D5" << false << QColor(0x1D, 0x98, 0xD5);
    QTest::newRow("with alpha") << "#80FF0000" << false << QColor(0xFF, 0, 0, 0x80);
    QTest::newRow("no colour keeps the old") << "reddish" << true << QColor(Qt::white);
    QTest::newRow("empty keeps the old") << "" << true << QColor(Qt::white);
}

void TestWidgetBase::colours()
{
    QFETCH(QString, text);
    QFETCH(bool, refused);
    QFETCH(QColor, expected);
    EchoWidget* pWidget = createEcho();
    QVERIFY(pWidget);
    // A refused text raises a warning that matches this pattern, and fill keeps the document's
    // white.
    if (refused)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is no colour for fill"));
    pWidget->setQmlColor("fill", text);
    QCOMPARE(pWidget->getQmlProperty("fill").value<QColor>(), expected);
}

// Two widgets of one control share the transform and are linked both ways.
// A change by the user goes to the device once and shows in the sibling,
// whose item change comes back to it without being sent; a device reply
// shows in both and is sent by neither.
void TestWidgetBase::linkedWidgetsPassValuesWithoutEcho()
{
    CControl control;
    EchoWidget* pFader = createEcho(&control);
    EchoWidget* pText = createEcho(&control);
    QVERIFY(pFader && pText);
    TStrV transform;
    RecordingProtocol protocol;
    for (EchoWidget* pWidget : { pFader, pText }) {
        pWidget->setTransform(&transform);
        pWidget->setProtocol(&protocol);
    }
    pFader->setLinkedWidget(pText);
    pText->setLinkedWidget(pFader);

    // The item change calls outputValue(5), which makes one send and passes the value to pText.
    // pText's own item change then returns early because it is applying a linked value, and the
    // flag must be clear again afterwards.
    itemOf(pFader)->setProperty("value", 5);
    QCOMPARE(protocol.count("setParameterValue"), 1);
    QCOMPARE(protocol.calls().at(0).dataInt, 5);
    QCOMPARE(itemOf(pText)->property("value").toInt(), 5);
    QVERIFY(!pText->isApplyingLinkedValue());

    // The reply reaches both widgets' setState, and each shows 7. Their resulting item changes are
    // not sent, and sending must be enabled again once both have finished.
    transform.setReplyText("7");
    QCOMPARE(pFader->states, 1);
    QCOMPARE(pText->states, 1);
    QCOMPARE(itemOf(pFader)->property("value").toInt(), 7);
    QCOMPARE(itemOf(pText)->property("value").toInt(), 7);
    QVERIFY(pFader->isSendEnabled() && pText->isSendEnabled());

    // The sentinel: the next change by the user is the second send.
    itemOf(pText)->setProperty("value", 9);
    QCOMPARE(protocol.count("setParameterValue"), 2);
    QCOMPARE(protocol.calls().at(1).dataInt, 9);
    QCOMPARE(itemOf(pFader)->property("value").toInt(), 9);
}

// Binding may run again (a panel re-bound, a protocol replaced): each signal
// still reaches the widget once, and a replaced protocol no longer at all.
void TestWidgetBase::repeatedBindingConnectsOnce()
{
    EchoWidget* pWidget = createEcho();
    QVERIFY(pWidget);
    TStrV transform;
    RecordingProtocol first;
    RecordingProtocol second;
    // Binds the same transform and protocol three times over.
    for (int bind = 0; bind < 3; ++bind) {
        pWidget->setTransform(&transform);
        pWidget->setProtocol(&first);
    }
    emit first.onlineStateChanged(true);
    transform.setReplyText("1");
    QCOMPARE(pWidget->onlineChanges, 1);
    QCOMPARE(pWidget->states, 1);

    // After the swap only the second protocol's signal counts, which brings the total to 2; after
    // unbinding with nullptr, no signal counts at all.
    pWidget->setProtocol(&second);
    emit first.onlineStateChanged(false);
    emit second.onlineStateChanged(false);
    QCOMPARE(pWidget->onlineChanges, 2);
    pWidget->setProtocol(nullptr);
    emit second.onlineStateChanged(true);
    QCOMPARE(pWidget->onlineChanges, 2);
}

// Teardown: the control detaches the widget and deletes its item later; the
// design tree and its protocols may be gone before that happens.
void TestWidgetBase::detachLeavesNothingToReach()
{
    EchoWidget* pWidget = createEcho();
    QVERIFY(pWidget);
    // Both are created on the heap so they can be deleted before the widget's item, as happens in
    // teardown.
    auto* pTransform = new TStrV;
    auto* pProtocol = new RecordingProtocol;
    pWidget->setTransform(pTransform);
    pWidget->setProtocol(pProtocol);
    QSignalSpy polled(pProtocol, &RecordingProtocol::transformCalled);
    // A zero-interval timeout calls requestMeterStatus through the poll lambda, and the spy waits
    // for the first resulting transformCalled signal.
    pWidget->pollTimer->start(0);
    QVERIFY(polled.wait());

    // detach must stop the timer and clear both the protocol and the transform.
    pWidget->detach();
    QVERIFY(!pWidget->pollTimer->isActive());
    QVERIFY(!pWidget->protocol());
    QVERIFY(!pWidget->transform());
    const int polls = polled.count();
    bool sentinel = false;
    // This single shot is queued after any timeout that is already pending. Once it has run, the
    // poll count must not have grown.
    QTimer::singleShot(0, this, [&sentinel] { sentinel = true; });
    QTRY_VERIFY(sentinel);
    QCOMPARE(polled.count(), polls);

    // Neither a reply nor an online change may reach a detached widget.
    pTransform->setReplyText("3");
    emit pProtocol->onlineStateChanged(true);
    QCOMPARE(pWidget->states, 0);
    QCOMPARE(pWidget->onlineChanges, 0);

    delete pProtocol;
    delete pTransform;
    QPointer<QObject> pItem = pWidget->qmlItem();
    pItem->deleteLater();
    // The QPointer becomes null once the deferred deletion of the item has run.
    QTRY_VERIFY(!pItem);
}

void TestWidgetBase::detachedWidgetOutlivesItsProtocol()
{
    WWidget* pWidget = m_pHarness->create("meter");
    QVERIFY(pWidget);
    auto* pTransform = new TStrV;
    auto* pProtocol = new RecordingProtocol;
    pWidget->setTransform(pTransform);
    pWidget->setProtocol(pProtocol);
    pWidget->detach();
    delete pProtocol;
    delete pTransform;
    QPointer<QObject> pItem = pWidget->qmlItem();
    QPointer<WWidget> pGuard = pWidget;
    pItem->deleteLater();
    // The widget is expected to go away together with its item, even though its protocol and
    // transform were deleted first.
    QTRY_VERIFY(!pGuard);
    QVERIFY(!pItem);
}

void TestWidgetBase::toolTip_data()
{
    QTest::addColumn<QString>("nodeName");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QString>("controlName");
    QTest::addColumn<bool>("withControl");
    QTest::addColumn<QString>("built");
    QTest::addColumn<bool>("hover");
    QTest::addColumn<QString>("shown");
    // Built text is "parent : node" when the node has a labelled parent, and just the node's label
    // otherwise. In these rows a band is added for ToneEQ_1 and Tone_EQ_3, chosen by the control
    // name: "Level 2 Gain" gives Mid, "Level 1" Low and "Bypass 3" High. "Gain", a lower-case node
    // name or another node add no band.
    QTest::newRow("middle band") << "ToneEQ_1" << "Rack" << "Level 2 Gain" << true << "Rack : ToneEQ_1:Mid"
                                 << true << "Rack : ToneEQ_1:Mid";
    QTest::newRow("low band") << "ToneEQ_1" << "Rack" << "Level 1" << true << "Rack : ToneEQ_1:Low" << true
                              << "Rack : ToneEQ_1:Low";
    QTest::newRow("bypass, no parent") << "Tone_EQ_3" << "" << "Bypass 3" << true << "Tone_EQ_3:High" << true
                                       << "Tone_EQ_3:High";
    QTest::newRow("other control name") << "ToneEQ_1" << "Rack" << "Gain" << true << "Rack : ToneEQ_1" << true
                                        << "Rack : ToneEQ_1";
    QTest::newRow("lower-case node name") << "tone_eq_1" << "Rack" << "Level 2" << true << "Rack : tone_eq_1"
                                          << true << "Rack : tone_eq_1";
    QTest::newRow("no band for other nodes") << "Mixer" << "Rack" << "Level 2" << true << "Rack : Mixer" << true
                                             << "Rack : Mixer";
    // The tip is shown only when the widget has a control and the pointer is hovering; with no
    // node, nothing is built.
    QTest::newRow("without control") << "ToneEQ_1" << "Rack" << "" << false << "Rack : ToneEQ_1" << true << "";
    QTest::newRow("not hovering") << "Mixer" << "Rack" << "Level 2" << true << "Rack : Mixer" << false << "";
    QTest::newRow("no node") << "" << "" << "Level 2" << true << "" << true << "";
}

void TestWidgetBase::toolTip()
{
    QFETCH(QString, nodeName);
    QFETCH(QString, parentName);
    QFETCH(QString, controlName);
    QFETCH(bool, withControl);
    QFETCH(QString, built);
    QFETCH(bool, hover);
    QFETCH(QString, shown);

    HComposite parent;
    parent.setLabel(parentName);
    HNode orphan;
    HNode* pNode = nullptr;
    if (!nodeName.isEmpty()) {
        // Without a parent name the node stays an orphan on the stack; otherwise a new node is
        // added under the labelled composite.
        pNode = parentName.isEmpty() ? &orphan : new HNode;
        pNode->setLabel(nodeName);
        if (!parentName.isEmpty())
            parent.addChild(pNode);
    }
    CControl control;
    control.setName(controlName);
    control.setChassis(pNode);
    WWidget* pWidget = m_pHarness->create("slider", withControl ? &control : nullptr);
    QVERIFY(pWidget);
    pWidget->setChassis(pNode);

    QCOMPARE(pWidget->buildToolTip(), built);
    QCOMPARE(pWidget->getToolTip(hover), shown);
    // The control's tip matches the built text only when this widget was created for that control.
    QCOMPARE(control.getToolTip(), withControl ? built : QString());
}

void TestWidgetBase::toolTipComesFromFirstWidgetOffering()
{
    HNode first;
    first.setLabel("First");
    HNode second;
    second.setLabel("Second");
    CControl control;
    EchoWidget* pSilent = createEcho(&control);
    EchoWidget* pTelling = createEcho(&control);
    QVERIFY(pSilent && pTelling);
    pSilent->setChassis(&first);
    pSilent->offersToolTip = false;
    pTelling->setChassis(&second);
    // pSilent was added first but declines, so the control takes "Second" from pTelling; pSilent's
    // own hovered tip is that same text.
    QCOMPARE(control.getToolTip(), QStringLiteral("Second"));
    QCOMPARE(pSilent->getToolTip(true), QStringLiteral("Second"));

    pTelling->offersToolTip = false;
    QCOMPARE(control.getToolTip(), QString());
    // pTelling's item is deleted while the control still holds the widget. The next lookup is
    // expected to return pSilent's "First".
    delete pTelling->qmlItem();
    pSilent->offersToolTip = true;
    QCOMPARE(control.getToolTip(), QStringLiteral("First"));
}

void TestWidgetBase::baseShowsNoProperties()
{
    ScriptedPrompts prompts;
    WWidget* pWidget = m_pHarness->create("textedit");
    QVERIFY(pWidget);
    QVERIFY(!pWidget->hasProperties());
    pWidget->showProperties(nullptr);
    // The base has no properties to show, so showProperties is expected to record exactly one
    // warning prompt with this title and text.
    QCOMPARE(prompts.shown.size(), 1);
    QCOMPARE(prompts.shown[0].kind, QStringLiteral("warning"));
    QCOMPARE(prompts.shown[0].title, QStringLiteral("Warning"));
    QCOMPARE(prompts.shown[0].text, QStringLiteral("No properties for this control."));
}

void TestWidgetBase::chassisLookups_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("gwx");
    QTest::newRow("amplifier") << "GWX5307D" << true;
    // The match ignores case and position, so "gWx" inside a longer title counts.
    QTest::newRow("any case") << "Amp gWx 3607 (RTC)" << true;
    QTest::newRow("processor") << "ZPD-1200" << false;
}

void TestWidgetBase::chassisLookups()
{
    QFETCH(QString, title);
    QFETCH(bool, gwx);
    HChassis chassis;
    chassis.setTitle(title);
    auto* pCard = new HComposite;
    auto* pBlock = new HNode;
    // The tree runs chassis → card → block. getChassis starts at the transform's node and is
    // expected to find the chassis two levels up.
    chassis.addChild(pCard);
    pCard->addChild(pBlock);
    TStrV transform;
    transform.setNode(pBlock);
    WWidget* pWidget = m_pHarness->create("meter");
    QVERIFY(pWidget);
    pWidget->setTransform(&transform);

    QCOMPARE(pWidget->getTransformNode(), pBlock);
    QCOMPARE(pWidget->getChassis(), &chassis);
    QCOMPARE(pWidget->isGwxChassis(), gwx);

    // Found once, kept: the transform moving to another device changes
    // neither answer.
    HChassis other;
    // Gives the other chassis the opposite kind of title, so a fresh lookup would answer
    // differently.
    other.setTitle(gwx ? "ZPD-1200" : "GWX5307D");
    auto* pOtherBlock = new HNode;
    other.addChild(pOtherBlock);
    transform.setNode(pOtherBlock);
    QCOMPARE(pWidget->getChassis(), &chassis);
    QCOMPARE(pWidget->isGwxChassis(), gwx);
}

void TestWidgetBase::lookupsWithoutNodeWarn()
{
    WWidget* pWidget = m_pHarness->create("meter");
    QVERIFY(pWidget);
    // With no transform, getChassis warns and returns null.
    QTest::ignoreMessage(QtWarningMsg, "Attempting to get Transform Node witout a Transform set on the WMeter.");
    QVERIFY(!pWidget->getChassis());

    TStrV transform;
    pWidget->setTransform(&transform);
    // With a transform that has no node, isGwxChassis warns and answers false.
    QTest::ignoreMessage(QtWarningMsg, "Attempting to get Transform Node and Transform doesn't have a Node set.");
    QVERIFY(!pWidget->isGwxChassis());

    HComposite loose;
    loose.setLabel("Loose");
    auto* pBlock = new HNode;
    loose.addChild(pBlock);
    transform.setNode(pBlock);
    // The parent search ends at a composite that has no chassis above it, and the warning names
    // that composite's label.
    QTest::ignoreMessage(QtWarningMsg, "No chassis found in a parent search from Loose");
    QVERIFY(!pWidget->getChassis());
}

SRA_TEST_MAIN(TestWidgetBase)
#include "tst_widgetbase.moc"
