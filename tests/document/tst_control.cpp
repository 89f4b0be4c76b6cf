/*
 * Tests a single control of the panel tree with Qt Test. It covers how widgets are made from
 * settings as a reader hands them over, and how bind links widgets, gives them controls, creates
 * or shares a transform and polls once. It also covers how shared transforms survive the loss of
 * users and how polling, path selection, centring, drop hosts and widget clean-up behave. Widgets
 * come from a fake factory made in init, and a RecordingProtocol on the node logs each transform
 * call. cleanup runs deferred deletions and then requires the transform factory's registry to be
 * empty, so each test must free every control it binds.
 */
#include "CComposite.h"
#include "CControl.h"
#include "DeferredDeletes.h"
#include "FakeControlWidget.h"
#include "FakeControlWidgetFactory.h"
#include "HBlock.h"
#include "HChassis.h"
#include "HNode.h"
#include "RecordingProtocol.h"
#include "TTransform.h"
#include "TTransformFactory.h"
#include "TestEnvironment.h"

#include <QPointer>
#include <QSignalSpy>
#include <QXmlAttributes>

#include <memory>

using sra::test::FakeControlWidget;
using sra::test::FakeControlWidgetFactory;
using sra::test::RecordingProtocol;
using sra::test::runDeferredDeletes;

namespace {

// A control whose widgets are fakes, each given by its settings as the
// panel reader hands them over.
CControl* controlWithWidgets(CControl* pControl, const QList<QList<QPair<QString, QString>>>& widgets,
                             const QString& type = "slider")
{
    // Each inner list becomes one widget. Its settings are parsed in order, and finishWidget then
    // adds it. All widgets get the same type, and the control passed in is returned for chaining.
    for (const auto& settings : widgets) {
        for (const auto& [name, value] : settings)
            pControl->parseWidgetSetting(type, name, value);
        pControl->finishWidget(type);
    }
    return pControl;
}

FakeControlWidget* fakeWidget(const CControl& control, int index)
{
    // value gives a null pointer for an index out of range, and qobject_cast gives null for a null
    // widget, so a missing widget yields null.
    return qobject_cast<FakeControlWidget*>(control.widgets().value(index).data());
}

// A control named and typed as the panel file would, with a transform name.
std::unique_ptr<CControl> namedControl(const QString& name, const QString& type, HNode* pNode,
                                       const QString& transform = "strV")
{
    auto pControl = std::make_unique<CControl>();
    pControl->setName(name);
    pControl->setType(type);
    pControl->setChassis(pNode);
    // With an empty transform name, no "transform" attribute is set at all.
    if (!transform.isEmpty())
        pControl->setAttribute("range", "transform", transform);
    return pControl;
}

// Wraps a name and a value as XML attributes and passes them to the node's property parser.
void parseProperty(HNode& node, const QString& name, const QString& value)
{
    QXmlAttributes attributes;
    attributes.append("name", QString(), "name", name);
    attributes.append("value", QString(), "value", value);
    node.parseProperty(attributes);
}

// A block node with the counts flag set the way the design file sets it.
HNode* countingNode(HNode& parent)
{
    // transformSharing shows that controls on this block get separate transforms even when their
    // name and type match.
    auto* pBlock = new HBlock;
    parseProperty(*pBlock, "title", "Logic Input 1");
    parseProperty(*pBlock, "controlCount", "4");
    parent.addChild(pBlock);
    return pBlock;
}

} // namespace

class TestPanelControl : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void widgetsAreMadeFromTheirFirstSetting();
    void widgetOfUnknownTypeIsNeverAdded();
    void linkTable_data();
    void linkTable();
    void widgetsCarryingAControlIdGetThatControl();
    void bindWiresWidgetsThenPollsOnceThenRefreshes();
    void transformSharing_data();
    void transformSharing();
    void destroyingASharerLeavesTheOtherWhole();
    void controlTakenOutKeepsItsTransform();
    void controlRemovedWithDeleteLeavesTheRegistry();
    void unknownTransformNameLeavesControlUnbound();
    void pollingFollowsTheTransformCountdown_data();
    void pollingFollowsTheTransformCountdown();
    void boundNodeOutlivesItsControls();
    void selectPath_data();
    void selectPath();
    void findControlByIdZeroIsNull();
    void horizCenter();
    void dropHostHoldsTheControlInPlace();
    void clearWidgetsDeselectsAndRemoves();
    void setTypeName_data();
    void setTypeName();
    void widgetRequestsGoToTheFirstWidgetOffering();
    void updateExtentOnlyRaises();

private:
    std::unique_ptr<FakeControlWidgetFactory> m_pFactory;
};

void TestPanelControl::init()
{
    m_pFactory = std::make_unique<FakeControlWidgetFactory>();
}

void TestPanelControl::cleanup()
{
    // Deferred deletions run first, so controls and transforms removed later are gone before the
    // registry is checked.
    runDeferredDeletes();
    m_pFactory.reset();
    // A control still registered here fails whichever test ran last.
    QCOMPARE(TTransformFactory::registeredControls(), QList<CControl*>());
}

void TestPanelControl::widgetsAreMadeFromTheirFirstSetting()
{
    HNode node;
    CControl control;
    control.setChassis(&node);
    // true means a widget of this type was taken. The first setting of the element creates the
    // widget.
    QVERIFY(control.parseWidgetSetting("slider", "x", "10"));
    QVERIFY(control.parseWidgetSetting("slider", "y", "20"));
    // Not in the list until the element ends.
    QCOMPARE(control.widgets().size(), 0);
    control.finishWidget("slider");
    QVERIFY(control.parseWidgetSetting("label", "title", "Level"));
    control.finishWidget("label");

    QCOMPARE(m_pFactory->created.size(), 2);
    FakeControlWidget* pSlider = fakeWidget(control, 0);
    QVERIFY(pSlider);
    // Creating a widget sets its chassis, control and root item, and setType comes twice.
    QCOMPARE(pSlider->calls,
             QStringList({ "setChassis", "setControl", "setRootItem", "setType slider", "setType slider" }));
    QCOMPARE(pSlider->chassis, &node);
    QCOMPARE(pSlider->control, &control);
    // Only x and y were given, so width and height stay 0.
    QCOMPARE(pSlider->getRect(), QRectF(10, 20, 0, 0));
    QCOMPARE(fakeWidget(control, 1)->settings, (QList<QPair<QString, QString>>{ { "title", "Level" } }));

    // A widget element without settings makes nothing.
    control.finishWidget("slider");
    // The empty "slider" element added no third widget.
    QCOMPARE(control.widgets().size(), 2);
}

void TestPanelControl::widgetOfUnknownTypeIsNeverAdded()
{
    CControl control;
    // Every setting of the element tries again, and none is taken.
    QVERIFY(!control.parseWidgetSetting("Slider", "x", "1"));
    // "Slider" with a capital letter makes no widget, so every setting of the element returns
    // false.
    QVERIFY(!control.parseWidgetSetting("Slider", "y", "1"));
    control.finishWidget("Slider");
    QCOMPARE(control.widgets().size(), 0);
    QCOMPARE(m_pFactory->created.size(), 0);

    // Before the model has set up its widget factory, nothing is made either.
    m_pFactory.reset();
    // With the factory gone, even a known type makes nothing.
    QVERIFY(!control.parseWidgetSetting("slider", "x", "1"));
    control.finishWidget("slider");
    QCOMPARE(control.widgets().size(), 0);
}

void TestPanelControl::linkTable_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("link");
    // Each id adds one widget to the tested control after its own widget.
    QTest::addColumn<QList<int>>("siblingIds"); // other widgets of the same control
    QTest::addColumn<QList<int>>("neighbourIds"); // widgets of another control of the panel
    QTest::addColumn<QString>("linked"); // "sibling", "neighbour" or "none"

    // Link 0 finds a sibling widget with id 0.
    QTest::newRow("link 0 finds the widget with id 0") << 3 << 0 << QList<int>{ 0 } << QList<int>{} << "sibling";
    // No sibling has id 0, and the neighbour's id 0 is not searched for, so nothing links.
    QTest::newRow("link 0 where every id is set") << 3 << 0 << QList<int>{ 5 } << QList<int>{ 0 } << "none";
    // A link below 32768 looks only at the control's own widgets, even when a neighbour has the
    // same id.
    QTest::newRow("link to a sibling") << 3 << 7 << QList<int>{ 7 } << QList<int>{ 7 } << "sibling";
    // Above 32768, the link is looked up through the panel. The neighbour, added first, wins over
    // the sibling with the same id.
    QTest::newRow("link 40000 looks in the panel")
        << 3 << 40000 << QList<int>{ 40000 } << QList<int>{ 40000 } << "neighbour";
    QTest::newRow("link 40000 nowhere in the panel") << 3 << 40000 << QList<int>{} << QList<int>{ 4 } << "none";
    // 32768 itself links nothing.
    QTest::newRow("link 32768 links nothing")
        << 3 << 32768 << QList<int>{ 32768 } << QList<int>{ 32768 } << "none";
    // -1 behaves like a link above 32768 and is found in the neighbour.
    QTest::newRow("link -1 counts as above 32768")
        << 3 << -1 << QList<int>{ -1 } << QList<int>{ -1 } << "neighbour";
    QTest::newRow("link to itself") << 3 << 3 << QList<int>{} << QList<int>{} << "none";
    // A widget with id 0 links nothing, whatever its link.
    QTest::newRow("a widget without id never links") << 0 << 7 << QList<int>{ 7 } << QList<int>{ 7 } << "none";
}

void TestPanelControl::linkTable()
{
    QFETCH(int, id);
    QFETCH(int, link);
    QFETCH(QList<int>, siblingIds);
    QFETCH(QList<int>, neighbourIds);
    QFETCH(QString, linked);

    CComposite panel;
    panel.setTypeName("Panel");
    // The neighbour is added first, so it comes before the tested control in the panel.
    auto* pNeighbour = new CControl;
    panel.addChild(pNeighbour);
    for (int neighbourId : neighbourIds)
        controlWithWidgets(pNeighbour, { { { "id", QString::number(neighbourId) } } });
    auto* pControl = new CControl;
    panel.addChild(pControl);
    // This is widget 0 of the tested control, and sibling widgets follow as 1, 2 and so on.
    controlWithWidgets(pControl, { { { "id", QString::number(id) }, { "link", QString::number(link) } } });
    for (int siblingId : siblingIds)
        controlWithWidgets(pControl, { { { "id", QString::number(siblingId) } } });

    panel.bind();

    const FakeControlWidget* pWidget = fakeWidget(*pControl, 0);
    // "sibling" expects widget 1, the first sibling added, and "neighbour" expects the neighbour's
    // widget 0.
    const CControlWidget* pExpected = linked == "sibling" ? pControl->widgets().value(1).data()
        : linked == "neighbour"                           ? pNeighbour->widgets().value(0).data()
                                                          : nullptr;
    QCOMPARE(pWidget->linkedWidget.data(), pExpected);
    // setLinkedWidget is called once when a link is found and never otherwise.
    QCOMPARE(pWidget->calls.count("setLinkedWidget"), pExpected ? 1 : 0);
}

void TestPanelControl::widgetsCarryingAControlIdGetThatControl()
{
    CComposite panel;
    panel.setTypeName("Panel");
    auto* pHeld = new CControl;
    pHeld->setId(4711);
    panel.addChild(pHeld);
    auto* pSite = new CControl;
    panel.addChild(pSite);
    // Two dropsite widgets, only the first of which carries the held control's id 4711.
    controlWithWidgets(pSite, { { { "id", "4711" } }, { { "id", "4712" } } }, "dropsite");

    panel.bind();

    QCOMPARE(fakeWidget(*pSite, 0)->childControl.data(), pHeld);
    // Id 4712 matches no control, so that widget gets no setChildControl call.
    QCOMPARE(fakeWidget(*pSite, 1)->calls.count("setChildControl"), 0);

    // A control without parent asks nobody.
    CControl alone;
    controlWithWidgets(&alone, { { { "id", "4711" } } }, "dropsite");
    alone.bind();
    QCOMPARE(fakeWidget(alone, 0)->calls.count("setChildControl"), 0);
}

void TestPanelControl::bindWiresWidgetsThenPollsOnceThenRefreshes()
{
    RecordingProtocol protocol;
    HNode node;
    node.setProtocol(&protocol);
    auto pControl = namedControl("Level", "Slider", &node);
    controlWithWidgets(pControl.get(), { { { "id", "1" } }, { { "id", "2" }, { "link", "1" } } });
    // Copies each protocol call into both widgets' logs, so the poll shows up in order among the
    // widget calls.
    for (int i = 0; i < 2; ++i)
        connect(&protocol, &RecordingProtocol::transformCalled, fakeWidget(*pControl, i),
                [pWidget = fakeWidget(*pControl, i)](const QString& call) { pWidget->calls << call; });

    pControl->bind();

    TTransform* pTransform = pControl->transform();
    QVERIFY(pTransform);
    // The transform name "strV" yields a transform whose type name is "StrV".
    QCOMPARE(pTransform->typeName(), QString("StrV"));
    QCOMPARE(pTransform->attributes(), &pControl->attributes());
    QCOMPARE(pTransform->node(), &node);
    QCOMPARE(pTransform->useCount(), 1);
    const QStringList made = { "setChassis", "setControl", "setRootItem", "setType slider", "setType slider" };
    // After creation, bind gives each widget its transform, attributes and protocol, then runs one
    // poll and ends with updateValue.
    QCOMPARE(fakeWidget(*pControl, 0)->calls,
             made + QStringList({ "setTransform", "setAttributes", "setProtocol", "getParameterValue", "updateValue" }));
    // The linking step comes before the transform is handed out.
    QCOMPARE(fakeWidget(*pControl, 1)->calls,
             made
                 + QStringList({ "setLinkedWidget", "setTransform", "setAttributes", "setProtocol", "getParameterValue",
                                 "updateValue" }));
    QCOMPARE(fakeWidget(*pControl, 1)->transform.data(), pTransform);
    QCOMPARE(fakeWidget(*pControl, 1)->attributes, &pControl->attributes());
    QCOMPARE(fakeWidget(*pControl, 1)->protocol.data(), &protocol);
    // One poll in all, although two widgets were bound.
    QCOMPARE(protocol.count("getParameterValue"), 1);
    QCOMPARE(pControl->countBound(), 1);
    // The control that made the transform is the one registered with the factory.
    QCOMPARE(TTransformFactory::registeredControls(), QList<CControl*>{ pControl.get() });
}

void TestPanelControl::transformSharing_data()
{
    QTest::addColumn<QString>("secondName");
    QTest::addColumn<QString>("secondType");
    QTest::addColumn<QString>("nodes"); // "same", "other", "none", "counting"
    QTest::addColumn<bool>("shared");

    QTest::newRow("same node, name and type") << "Level" << "Slider" << "same" << true;
    QTest::newRow("other name") << "Mute" << "Slider" << "same" << false;
    QTest::newRow("other type") << "Level" << "Button" << "same" << false;
    QTest::newRow("other node") << "Level" << "Slider" << "other" << false;
    // Two controls without a node share a transform as well.
    QTest::newRow("both without node") << "Level" << "Slider" << "none" << true;
    // On a block with controlCount set, even an equal name and type on the same node give separate
    // transforms.
    QTest::newRow("node counts its settings") << "Level" << "Slider" << "counting" << false;
}

void TestPanelControl::transformSharing()
{
    QFETCH(QString, secondName);
    QFETCH(QString, secondType);
    QFETCH(QString, nodes);
    QFETCH(bool, shared);

    HChassis device;
    auto* pBlock = new HBlock;
    device.addChild(pBlock);
    auto* pOther = new HBlock;
    device.addChild(pOther);
    // "counting" builds a third block under the device, and "other" only moves the second control
    // to a different block.
    HNode* pFirstNode = nodes == "none" ? nullptr : nodes == "counting" ? countingNode(device) : pBlock;
    HNode* pSecondNode = nodes == "other" ? pOther : pFirstNode;

    auto pFirst = namedControl("Level", "Slider", pFirstNode);
    auto pSecond = namedControl(secondName, secondType, pSecondNode);
    pFirst->bind();
    pSecond->bind();

    QVERIFY(pFirst->transform() && pSecond->transform());
    QCOMPARE(pFirst->transform() == pSecond->transform(), shared);
    // useCount counts the controls bound to the transform.
    QCOMPARE(pFirst->transform()->useCount(), shared ? 2 : 1);
    // The shared transform follows the control bound last.
    QCOMPARE(pSecond->transform()->attributes(), &pSecond->attributes());
    // A shared transform is registered under its first control only.
    const QList<CControl*> registered = shared ? QList<CControl*>{ pFirst.get() }
                                               : QList<CControl*>{ pFirst.get(), pSecond.get() };
    QCOMPARE(TTransformFactory::registeredControls(), registered);
}

void TestPanelControl::destroyingASharerLeavesTheOtherWhole()
{
    RecordingProtocol protocol;
    HNode node;
    node.setProtocol(&protocol);
    auto pFirst = namedControl("Level", "Slider", &node);
    auto pSecond = namedControl("Level", "Slider", &node);
    pFirst->setAttribute("range", "index1", "5");
    pSecond->setAttribute("range", "index1", "6");
    pFirst->bind();
    pSecond->bind();
    QPointer<TTransform> pTransform = pFirst->transform();
    // The shared transform reads index1 6 from the second control, the one bound last.
    QCOMPARE(pTransform->getIndex1(), 6);

    // The one bound last goes: the transform reads the survivor's attributes.
    pSecond.reset();
    // The second control is removed first, then deferred deletions run.
    runDeferredDeletes();
    QVERIFY(pTransform);
    QCOMPARE(pTransform->useCount(), 1);
    QCOMPARE(pTransform->attributes(), &pFirst->attributes());
    QCOMPARE(pTransform->getIndex1(), 5);
    // Both binds counted down the shared transform: due on the third tick.
    for (int tick = 0; tick < 3; ++tick)
        pFirst->getState();
    // Two calls in all: one from binding and one on the third tick, made with the survivor's
    // index1 of 5.
    QCOMPARE(protocol.count("getParameterValue"), 2);
    QCOMPARE(protocol.calls().last().index1, 5);

    // The creator goes while a sharer lives: the sharer stands in for it,
    // so that a control bound later still shares.
    pSecond = namedControl("Level", "Slider", &node);
    pSecond->bind();
    pFirst.reset();
    runDeferredDeletes();
    QVERIFY(pTransform);
    // The registry now lists the second control in place of the deleted creator.
    QCOMPARE(TTransformFactory::registeredControls(), QList<CControl*>{ pSecond.get() });
    auto pThird = namedControl("Level", "Slider", &node);
    pThird->bind();
    QCOMPARE(pThird->transform(), pTransform.data());
    QCOMPARE(pTransform->useCount(), 2);

    pThird.reset();
    pSecond.reset();
    runDeferredDeletes();
    // The transform is freed once its last user is gone.
    QVERIFY(!pTransform);
}

void TestPanelControl::controlTakenOutKeepsItsTransform()
{
    HNode node;
    CComposite panel;
    panel.setTypeName("Panel");
    auto* pTaken = namedControl("Level", "Slider", &node).release();
    auto* pStaying = namedControl("Level", "Slider", &node).release();
    panel.addChild(pTaken);
    panel.addChild(pStaying);
    panel.bind();
    QPointer<TTransform> pTransform = pTaken->transform();
    // Both controls share one transform, so its use count is 2.
    QCOMPARE(pTransform->useCount(), 2);

    // false takes the control out without deleting it. The use count drops, but the transform
    // stays active.
    panel.removeChild(pTaken, false);
    QCOMPARE(pTransform->useCount(), 1);
    QVERIFY(pTransform->isActive());
    QCOMPARE(panel.childCount(), 1);

    // The other user goes: the transform is idle, but the control taken out
    // still holds it.
    panel.removeChild(pStaying, true);
    runDeferredDeletes();
    QVERIFY(pTransform);
    QCOMPARE(pTransform->useCount(), 0);
    QVERIFY(!pTransform->isActive());
    // The idle transform still reads the attributes of the control that was taken out.
    QCOMPARE(pTransform->attributes(), &pTaken->attributes());

    // Back in a panel, it counts again; gone for good, it frees the transform.
    panel.addChild(pTaken);
    // Adding the control back counts it again and makes the transform active.
    QCOMPARE(pTransform->useCount(), 1);
    QVERIFY(pTransform->isActive());
    // clearAll removes and deletes every child, including the control that was taken out and put
    // back.
    panel.clearAll();
    runDeferredDeletes();
    QVERIFY(!pTransform);
}

void TestPanelControl::controlRemovedWithDeleteLeavesTheRegistry()
{
    HNode node;
    CComposite panel;
    panel.setTypeName("Panel");
    // QPointer turns null once the deferred deletion has run.
    QPointer<CControl> pRemoved = namedControl("Level", "Slider", &node).release();
    panel.addChild(pRemoved);
    panel.bind();
    QPointer<TTransform> pTransform = pRemoved->transform();

    panel.removeChild(pRemoved, true);
    // Taken out at once, deleted later.
    QVERIFY(pRemoved);
    QCOMPARE(panel.childCount(), 0);
    runDeferredDeletes();
    QVERIFY(!pRemoved);
    QVERIFY(!pTransform);
    // Deleting the control removed it from the registry and freed its transform.
    QCOMPARE(TTransformFactory::registeredControls(), QList<CControl*>());

    // A control bound afterwards makes its own transform.
    auto pNext = namedControl("Level", "Slider", &node);
    pNext->bind();
    QVERIFY(pNext->transform());
    QCOMPARE(pNext->transform()->useCount(), 1);

    // Removing a control that is not a child does nothing.
    panel.removeChild(pNext.get(), true);
    // The control was never a child, so it and its transform remain.
    runDeferredDeletes();
    QVERIFY(pNext->transform());
}

void TestPanelControl::unknownTransformNameLeavesControlUnbound()
{
    RecordingProtocol protocol;
    HNode node;
    node.setProtocol(&protocol);
    // "Bin8" gives no transform.
    auto pControl = namedControl("Level", "Slider", &node, "Bin8");
    controlWithWidgets(pControl.get(), { { { "id", "1" } } });
    pControl->bind();
    for (int tick = 0; tick < 8; ++tick)
        pControl->getState();

    QVERIFY(!pControl->transform());
    QCOMPARE(pControl->countBound(), 0);
    // The widget is still offered a transform, but a null one.
    QVERIFY(fakeWidget(*pControl, 0)->calls.contains("setTransform"));
    QVERIFY(!fakeWidget(*pControl, 0)->transform);
    // Without a transform, no tick polls.
    QCOMPARE(protocol.count("getParameterValue"), 0);
    QCOMPARE(TTransformFactory::registeredControls(), QList<CControl*>());
}

void TestPanelControl::pollingFollowsTheTransformCountdown_data()
{
    QTest::addColumn<bool>("doNotPoll");
    QTest::addColumn<bool>("withNode");
    QTest::addColumn<bool>("withProtocol");
    QTest::addColumn<int>("polls"); // bind, then 8 more ticks

    // Bind polls at once, then every fourth tick, the 4th and the 8th, so 1 + 2 = 3 calls.
    QTest::newRow("every fourth tick, the first in bind") << false << true << true << 3;
    QTest::newRow("doNotPoll") << true << true << true << 0;
    // Without a protocol on the node, or without any node, nothing is polled.
    QTest::newRow("node without protocol") << false << true << false << 0;
    QTest::newRow("no node") << false << false << true << 0;
}

void TestPanelControl::pollingFollowsTheTransformCountdown()
{
    QFETCH(bool, doNotPoll);
    QFETCH(bool, withNode);
    QFETCH(bool, withProtocol);
    QFETCH(int, polls);

    RecordingProtocol protocol;
    HNode node;
    if (withProtocol)
        node.setProtocol(&protocol);
    auto pControl = namedControl("Level", "Slider", withNode ? &node : nullptr);
    if (doNotPoll)
        pControl->setAttribute("range", "doNotPoll", "1");
    pControl->bind();
    // Bind makes the first poll only in the rows that poll at all.
    QCOMPARE(protocol.count("getParameterValue"), polls > 0 ? 1 : 0);
    for (int tick = 0; tick < 8; ++tick)
        QVERIFY(pControl->getState());
    QCOMPARE(protocol.count("getParameterValue"), polls);
    if (polls > 0)
        QCOMPARE(protocol.calls().first().transform.data(), pControl->transform());
}

void TestPanelControl::boundNodeOutlivesItsControls()
{
    // A node outside the design tree, held by two controls: neither deletes
    // it.
    QPointer<HNode> pNode = new HBlock;
    {
        // Both controls share one transform on this node.
        auto pFirst = namedControl("Level", "Slider", pNode);
        auto pSecond = namedControl("Level", "Slider", pNode);
        pFirst->bind();
        pSecond->bind();
    }
    runDeferredDeletes();
    QVERIFY(pNode);
    // The test owns the node and frees it itself.
    delete pNode.data();
}

void TestPanelControl::selectPath_data()
{
    QTest::addColumn<bool>("withParent");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("rest");

    // Without a parent, the control accepts only ".." as the first name and consumes just that,
    // leaving the rest of the path.
    QTest::newRow("root, three names") << false << "..\\Scene\\Level" << true << "Scene\\Level";
    QTest::newRow("root, first name not ..") << false << "Fader\\Scene\\Level" << false << "Fader\\Scene\\Level";
    QTest::newRow("root, only ..") << false << ".." << true << "";
    QTest::newRow("root by its name") << false << "Fader" << false << "Fader";
    // With a parent, the control's own name must be the whole first name. "Fader 2" does not match
    // "Fader".
    QTest::newRow("child, its name") << true << "Fader" << true << "";
    QTest::newRow("child, its name first") << true << "Fader\\x" << true << "x";
    QTest::newRow("child, name not first") << true << "x\\Fader" << false << "x\\Fader";
    QTest::newRow("child, a longer name") << true << "Fader 2" << false << "Fader 2";
}

void TestPanelControl::selectPath()
{
    QFETCH(bool, withParent);
    QFETCH(QString, path);
    QFETCH(bool, selected);
    QFETCH(QString, rest);

    CComposite parent;
    CControl control;
    control.setName("Fader");
    if (withParent)
        control.setParentControl(&parent);
    controlWithWidgets(&control, { { { "id", "1" } } });
    // The widget starts hidden, so selecting the control is what shows it.
    fakeWidget(control, 0)->setVisible(false);

    QCOMPARE(control.selectPath(path), selected);
    QCOMPARE(path, rest);
    // A failed selection leaves the path unchanged and the widget hidden.
    QCOMPARE(fakeWidget(control, 0)->isVisible(), selected);
}

void TestPanelControl::findControlByIdZeroIsNull()
{
    CControl control;
    control.setId(0);
    // Id 0 is never found, even on a control whose id is 0.
    QCOMPARE(control.findControlById(0), nullptr);
    control.setId(12);
    QCOMPARE(control.findControlById(12), &control);
    QCOMPARE(control.findControlById(13), nullptr);
}

void TestPanelControl::horizCenter()
{
    CControl control;
    control.setType("Slider");
    controlWithWidgets(&control, { { { "x", "10" }, { "width", "100" }, { "height", "20" } },
                                   { { "x", "50" }, { "y", "30" }, { "width", "80" }, { "height", "20" } } });
    // Widgets at x 10 .. 110 and 50 .. 130, y 0 .. 20 and 30 .. 50, give the union 10, 0, 120, 50.
    QCOMPARE(control.boundingRect(), QRectF(10, 0, 120, 50));

    // A type other than the control's own returns false and moves nothing.
    QVERIFY(!control.horizCenter("ToneEQ", 400));
    QCOMPARE(control.boundingRect(), QRectF(10, 0, 120, 50));

    // dx = (400 - (10 + 120) - 10) / 2 = 130
    QVERIFY(control.horizCenter("Slider", 400));
    QCOMPARE(control.boundingRect(), QRectF(140, 0, 120, 50));
}

void TestPanelControl::dropHostHoldsTheControlInPlace()
{
    CControl host;
    controlWithWidgets(&host, { { { "x", "0" } } }, "dropsite");
    CControl held;
    controlWithWidgets(&held, { { { "x", "10" }, { "width", "5" }, { "height", "5" } } });

    // Without a drop host, enableDrop sets no property.
    held.enableDrop(false);
    QVERIFY(fakeWidget(host, 0)->qmlProperties.isEmpty());

    held.setDropHost(&host);
    // With a host, moveBy leaves the control where it is, while moveWidgetsBy moves the widgets by
    // 5, 5.
    held.moveBy(QPointF(5, 5));
    QCOMPARE(held.boundingRect(), QRectF(10, 0, 5, 5));
    held.moveWidgetsBy(QPointF(5, 5));
    QCOMPARE(held.boundingRect(), QRectF(15, 5, 5, 5));

    held.enableDrop(false);
    // enableDrop is forwarded as the "enableDrop" QML property of the host's first widget.
    QCOMPARE(fakeWidget(host, 0)->qmlProperties.value("enableDrop"), QVariant(false));
    held.enableDrop(true);
    QCOMPARE(fakeWidget(host, 0)->qmlProperties.value("enableDrop"), QVariant(true));

    // A panel taking the control in shows the site as occupied.
    CComposite panel;
    // An unrelated first child, so the held control is not the panel's only child.
    panel.addChild(new CControl);
    auto* pHeldInPanel = new CControl;
    pHeldInPanel->setDropHost(&host);
    panel.addChild(pHeldInPanel);
    // Adding the held control marks the site occupied, and taking it out with false frees it
    // again.
    QCOMPARE(fakeWidget(host, 0)->qmlProperties.value("enableDrop"), QVariant(false));
    panel.removeChild(pHeldInPanel, false);
    QCOMPARE(fakeWidget(host, 0)->qmlProperties.value("enableDrop"), QVariant(true));
    // The control was removed without deletion, so the test deletes it.
    delete pHeldInPanel;
}

void TestPanelControl::clearWidgetsDeselectsAndRemoves()
{
    HNode node;
    // The node is selected, so the test can see clearWidgets deselect it.
    node.setSelected(true);
    auto pControl = namedControl("Level", "Slider", &node);
    controlWithWidgets(pControl.get(), { { { "id", "1" } }, { { "id", "2" } } });
    pControl->bind();
    QPointer<FakeControlWidget> pFirst = fakeWidget(*pControl, 0);

    pControl->clearWidgets();
    QVERIFY(!node.isSelected());
    QCOMPARE(pControl->widgets().size(), 0);
    // Each widget is detached at once and deleted later.
    QCOMPARE(pFirst->calls.last(), QString("detach"));
    runDeferredDeletes();
    QVERIFY(!pFirst);
    // Clearing only the widgets leaves the control in the registry. clearAll then takes it out.
    QCOMPARE(TTransformFactory::registeredControls(), QList<CControl*>{ pControl.get() });

    pControl->clearAll();
    QCOMPARE(TTransformFactory::registeredControls(), QList<CControl*>());

    // A widget still being read when the control goes is removed as well.
    QPointer<CControl> pReading = new CControl;
    pReading->parseWidgetSetting("slider", "x", "1");
    // The unfinished widget is the last one the factory made, because finishWidget was never
    // called.
    QPointer<FakeControlWidget> pUnfinished = m_pFactory->created.last();
    delete pReading.data();
    runDeferredDeletes();
    QVERIFY(!pUnfinished);
}

void TestPanelControl::setTypeName_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");

    // "Scene" and "Panel" set both type and name: Scene gives type "Panels", Panel gives
    // "Controls".
    QTest::newRow("scene") << "Scene" << "Panels" << "Scene";
    QTest::newRow("panel") << "Panel" << "Controls" << "Panel";
    // Any other kind keeps the control's own type and name.
    QTest::newRow("control") << "Control" << "Knob" << "Gain";
}

void TestPanelControl::setTypeName()
{
    QFETCH(QString, kind);
    QFETCH(QString, type);
    QFETCH(QString, name);

    CControl control;
    control.setType("Knob");
    control.setName("Gain");
    control.setTypeName(kind);
    QCOMPARE(control.kind(), kind);
    QCOMPARE(control.type(), type);
    QCOMPARE(control.name(), name);
}

void TestPanelControl::widgetRequestsGoToTheFirstWidgetOffering()
{
    CControl control;
    controlWithWidgets(&control, { { { "id", "1" } }, { { "properties", "1" }, { "tip", "Second" } },
                                   { { "properties", "1" }, { "tip", "Third" } } });
    // Widgets 1 and 2 both offer properties. Only the first of them, widget 1, is shown the
    // control's attributes and gives the tip.
    QVERIFY(control.hasWidgetProperties());
    control.showWidgetProperties();
    QCOMPARE(fakeWidget(control, 1)->shownProperties, &control.attributes());
    QCOMPARE(fakeWidget(control, 2)->shownProperties, nullptr);
    QCOMPARE(control.getToolTip(), QString("Second"));
    // The type search returns the first widget of that type, and null when there is none.
    QCOMPARE(control.findWidgetByType("slider"), fakeWidget(control, 0));
    QCOMPARE(control.findWidgetByType("label"), nullptr);

    CControl plain;
    controlWithWidgets(&plain, { { { "id", "1" } } });
    // Without a widget offering properties, showWidgetProperties shows nothing.
    QVERIFY(!plain.hasWidgetProperties());
    plain.showWidgetProperties();
    QCOMPARE(fakeWidget(plain, 0)->shownProperties, nullptr);
}

void TestPanelControl::updateExtentOnlyRaises()
{
    CControl control;
    // Both extents start at 15.
    QCOMPARE(control.extent1(), 15);
    QCOMPARE(control.extent2(), 15);
    // The first argument feeds extent2 and the second feeds extent1. Each is raised only if
    // larger: 15 leaves extent2 at 15, 40 raises extent1.
    control.updateExtent(15, 40);
    QCOMPARE(control.extent2(), 15);
    QCOMPARE(control.extent1(), 40);
    // 30 raises extent2, while 10 leaves extent1 at 40.
    control.updateExtent(30, 10);
    QCOMPARE(control.extent2(), 30);
    QCOMPARE(control.extent1(), 40);
}

SRA_TEST_MAIN(TestPanelControl)
#include "tst_control.moc"
