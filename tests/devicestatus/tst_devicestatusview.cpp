/*
 * Qt Quick tests that open the device status dashboard in a real window and check what it shows,
 * by finding QML items through their objectName and reading their properties. Screen owns the
 * controller, the window, the protocols and the devices. A test adds devices, passes them to
 * DoModal, waits for the reload to complete, then reads cards, filters, charts and colours, or
 * clicks items on a drawn frame. Scripted protocols answer from an ArrayHealthScript, while the
 * loopback cases reach a fake array and amplifier over real protocols. Screen's constructor gives
 * the window's root object to the VModeManager singleton, so each new Screen replaces the canvas
 * the previous one set.
 */
#include "ArrayHealthScript.h"
#include "ColourContrast.h"
#include "DQmlDeviceStatusDialog.h"
#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "DeviceStatusInterfaceObject.h"
#include "DeviceStatusNetworkState.h"
#include "DeviceStatusObjectFactory.h"
#include "FakeLoudspeakerArray.h"
#include "GwxAmplifierLink.h"
#include "IUDPClient.h"
#include "PLDQ57VProtocol.h"
#include "ScriptedStatusProtocol.h"
#include "TText.h"
#include "TestEnvironment.h"
#include "VModeManager.h"

#include <QDir>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTimer>

#include <memory>
#include <vector>

using sra::test::ArrayHealthScript;
using sra::test::ColourContrast;
using sra::test::ScriptedStatusProtocol;
using Device = DeviceStatusInterfaceObject;
using Dialog = DQmlDeviceStatusDialog;

namespace {

// The QML the controller loads as its view; the Screen constructor passes it through setViewUrl.
const QString RootViewUrl = QStringLiteral("qrc:/qml/objects/deviceStatusObjects/QmlDeviceStatusRootView.qml");

// The desktop canvas in a window, with the controller published as the
// model publishes it.
struct Screen
{
    // Declared first, gone last: the view's bindings read it to the end.
    Dialog controller;
    // Shows Canvas.qml from the test data directory; its root object is the canvas, and
    // dashboardOverTheCanvas checks that the dashboard's view is parented under it.
    QQuickView window;
    // Declared before devices so it is destroyed after them: each scripted array's device holds a
    // raw pointer to its protocol here.
    std::vector<std::unique_ptr<PProtocol>> protocols;
    // Owns every device; list() hands them out in the order they were added.
    std::vector<std::unique_ptr<Device>> devices;

    // Steps run in order: show the canvas, give it to the mode manager, publish the controller,
    // load the view, then switch polling off and stop the refresh timer. With polling off, a cycle
    // starts only when a test asks for one; tests that want automatic refreshes turn polling back
    // on with a short interval.
    Screen()
    {
        window.setResizeMode(QQuickView::SizeRootObjectToView);
        // SRA_TEST_DATA_DIR is a string literal macro that is joined to "/Canvas.qml" at compile
        // time.
        window.setSource(QUrl::fromLocalFile(QStringLiteral(SRA_TEST_DATA_DIR "/Canvas.qml")));
        window.resize(1024, 768);
        window.show();
        VModeManager::instance()->setCanvasObject(window.rootObject());
        // Published before the controller gets the context, so the name is already in the context
        // it is given next.
        window.rootContext()->setContextProperty(QStringLiteral("deviceStatusController"), &controller);
        controller.setViewUrl(RootViewUrl);
        controller.setContext(window.rootContext());
        controller.setPollingSwitchState(false);
        controller.refreshTimer()->stop();
    }

    // The destructor body runs before any member is destroyed, so the dialog closes while the
    // window and controller still exist.
    ~Screen() { controller.closeDeviceStatusDialog(); }

    // The factory builds the device from its type name and Screen takes ownership; the device gets
    // only a raw pointer to the channel, so the caller must keep the protocol alive at least as
    // long as the Screen.
    Device* add(const QString& type, const QString& title, PProtocol* pChannel, const QString& address)
    {
        Device* pDevice = adopt(std::unique_ptr<Device>(DeviceStatusObjectFactory::create(type)), title, address);
        pDevice->setChannel(pChannel);
        return pDevice;
    }

    // Accepts any device, including test subclasses such as FixedStateDevice. The returned pointer
    // stays valid while the Screen lives, because the unique_ptr keeps the object at the same
    // address when the vector grows.
    Device* adopt(std::unique_ptr<Device> pDevice, const QString& title, const QString& address)
    {
        devices.push_back(std::move(pDevice));
        devices.back()->setTitle(title);
        devices.back()->setIpAddress(address);
        return devices.back().get();
    }

    // The script is copied into the lambda, so changing the caller's script later does not change
    // this array's answers; HeldArray is for answers that must change.
    Device* addScriptedArray(const QString& title, const ArrayHealthScript& script, const QString& address)
    {
        return addArray(title, [script](const TText& query) { return script.replyTo(query); }, address);
    }

    // Each array gets its own ScriptedStatusProtocol, and the responder decides the reply to every
    // query that protocol receives.
    Device* addArray(const QString& title, ScriptedStatusProtocol::Responder responder, const QString& address)
    {
        auto pProtocol = std::make_unique<ScriptedStatusProtocol>();
        pProtocol->setResponder(std::move(responder));
        protocols.push_back(std::move(pProtocol));
        return add(QStringLiteral("LDQ57V"), title, protocols.back().get(), address);
    }

    // The next frame the window draws.
    bool drawn()
    {
        // The spy is created before update() so a frame swapped at once is not missed.
        QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
        window.update();
        // False when no frame is swapped within 5 seconds.
        return frames.wait(5000);
    }

    QList<Device*> list() const
    {
        QList<Device*> all;
        for (const auto& pDevice : devices)
            all.append(pDevice.get());
        return all;
    }

    // Null until DoModal has built the view, and null too if the view is not a QQuickItem.
    QQuickItem* rootView() const { return qobject_cast<QQuickItem*>(controller.view()); }

    // Breadth-first search from the item named "deviceCards". An item counts as a card when it has
    // a displayTitle property, and the search does not look inside a card. Hidden items and
    // everything under them are skipped, so cards of a family that is filtered out are not
    // returned. Without a "deviceCards" item the list is empty.
    QList<QQuickItem*> cardItems() const
    {
        QList<QQuickItem*> items;
        auto* pList = rootView()->findChild<QQuickItem*>(QStringLiteral("deviceCards"));
        QList<QQuickItem*> pending;
        if (pList)
            pending.append(pList);
        while (!pending.isEmpty()) {
            QQuickItem* pItem = pending.takeFirst();
            if (!pItem->isVisible())
                continue;
            // QObject::property gives an invalid QVariant for a name the item does not define, so
            // this separates cards from layout items.
            if (pItem->property("displayTitle").isValid())
                items.append(pItem);
            else
                pending.append(pItem->childItems());
        }
        // Sorted by y, because the order of child items need not match the order on screen.
        std::sort(items.begin(), items.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
        return items;
    }

    // The cards the view shows now, top to bottom: title → state text.
    QList<QPair<QString, QString>> cards() const
    {
        QList<QPair<QString, QString>> shown;
        const QList<QQuickItem*> items = cardItems();
        for (QQuickItem* pItem : items)
            shown.append({ pItem->property("displayTitle").toString(), pItem->property("networkState").toString() });
        return shown;
    }

    // The spy listens only from this call on, so it must be called before the reload finishes; a
    // completion emitted earlier is not counted and the wait then runs the full 20 seconds.
    bool completed()
    {
        QSignalSpy done(&controller, &Dialog::deviceListReloadingCompleted);
        return done.wait(20000);
    }

    // Returns null when no visible card has the title, so callers check or wait for it before use.
    QQuickItem* cardTitled(const QString& title) const
    {
        for (QQuickItem* pItem : cardItems()) {
            if (pItem->property("displayTitle").toString() == title)
                return pItem;
        }
        return nullptr;
    }

    // A click as a user makes it: on the frame that shows the item.
    bool click(QQuickItem* pItem)
    {
        // Waiting for a fresh frame means the click lands on geometry the window has actually laid
        // out and drawn. False for a null or hidden item or when no frame comes within 5 seconds.
        // The click lands at the item's centre in scene coordinates: a 40×20 item at scene
        // position (100, 50) is clicked at (120, 60).
        QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
        window.update();
        if (!pItem || !pItem->isVisible() || !frames.wait(5000))
            return false;
        QTest::mouseClick(&window, Qt::LeftButton, {},
                          pItem->mapToScene(QPointF(pItem->width() / 2, pItem->height() / 2)).toPoint());
        return true;
    }

    // findChild searches recursively under the root view and returns the first object with the
    // name, or null.
    QQuickItem* item(const QString& name) const { return rootView()->findChild<QQuickItem*>(name); }

    // Opens a card with its arrow.
    bool expand(const QString& title)
    {
        // The card is looked up again on each poll instead of keeping pCard, and the wait uses
        // qWaitFor's default timeout of 5 seconds.
        QQuickItem* pCard = cardTitled(title);
        if (!pCard || !click(pCard->findChild<QQuickItem*>(QStringLiteral("expandButton"))))
            return false;
        return QTest::qWaitFor([&] {
            QQuickItem* pShown = cardTitled(title);
            return pShown && pShown->property("isExpanded").toBool();
        });
    }
};

// An array whose answers the test changes between refreshes; while held,
// its status query waits for the test to let it go.
struct HeldArray
{
    // The answers to every query; the test edits them between refreshes, and the responder reads
    // them when each query comes in.
    ArrayHealthScript script;
    // While true, only the array status query is held; every other query is still answered from
    // the script at once.
    bool holding = false;

    // The lambda shares ownership of the HeldArray, so it lives as long as the protocol keeps the
    // responder, and changes made through the test's pointer reach the next query.
    ScriptedStatusProtocol::Responder responder(const std::shared_ptr<HeldArray>& pSelf) const
    {
        return [pSelf](const TText& query) {
            if (pSelf->holding && query.getQueryType() == Device::ArrayStatusQuery)
                return ScriptedStatusProtocol::Reply{ QString(), QString(), QString(), true };
            return pSelf->script.replyTo(query);
        };
    }
};

// A card that ends each cycle in the state it was given, with an indicator
// row for each of the indicators.
class FixedStateDevice : public Device
{
public:
    // typeName puts the device into that family's filter and chart, for example "GWX" for the
    // amplifier family; the indicators list may be empty.
    FixedStateDevice(int state, const QString& typeName, QList<int> indicators = {})
        : m_state(state)
        , m_indicators(std::move(indicators))
    {
        setDeviceType(typeName);
    }

protected:
    // The results are deferred to the event loop, so they arrive after startCycle has returned
    // true. Each cycle adds one row per indicator, named "Indicator N" and passing the value for
    // both numeric arguments, then sets the fixed state and reports ready.
    bool startCycle() override
    {
        // With this as the context object, the queued call is dropped if the device is destroyed
        // first.
        QTimer::singleShot(0, this, [this] {
            for (int indicator : qAsConst(m_indicators))
                addIndicatorRow(QStringLiteral("Indicator %1").arg(indicator), indicator, indicator);
            setNetworkState(m_state);
            reportReady();
        });
        return true;
    }

private:
    // A network state value, such as Device::Connected, set at the end of every cycle.
    int m_state;
    QList<int> m_indicators;
};

// An invalid QColor comes back for a null item or one without a color property, so a comparison
// against an expected colour fails instead of crashing.
QColor colourOf(const QObject* pItem)
{
    return pItem ? pItem->property("color").value<QColor>() : QColor();
}

// The colours a family's chart draws the state in: its slice, then its
// swatch in the legend.
QList<QColor> chartColours(const QQuickItem* pChart, const QString& state)
{
    QList<QColor> colours;
    // The chart view keeps its series: the pie hands it out.
    const QObject* pSeries = pChart ? pChart->property("series").value<QObject*>() : nullptr;
    // A null chart or a chart without a series gives an empty list.
    if (!pSeries)
        return colours;
    for (const QObject* pSlice : pSeries->children()) {
        // Children that are not pie slices, and slices of other states, are skipped.
        if (pSlice->inherits("QPieSlice") && pSlice->property("label").toString() == state)
            colours << colourOf(pSlice);
    }
    // Breadth-first over the whole item tree; unlike cardItems, hidden items are searched too.
    QList<QQuickItem*> pending = pChart->childItems();
    while (!pending.isEmpty()) {
        QQuickItem* pItem = pending.takeFirst();
        if (pItem->objectName() == QLatin1String("legendSwatch"))
            colours << colourOf(pItem);
        pending << pItem->childItems();
    }
    return colours;
}

// The ratio of the two colours when it is below the least, described.
QString tooFaint(const char* what, const QColor& colour, const QColor& background, qreal least)
{
    const qreal shown = ColourContrast::ratio(colour, background);
    // The three-string arg fills %1 to %3 in one pass, and the second arg puts the ratio into %4.
    return shown >= least ? QString()
                          : QStringLiteral("%1 %2 on %3: %4:1").arg(QLatin1String(what), colour.name(),
                                                                    background.name()).arg(shown, 0, 'f', 2);
}

// The rows a card shows, top to bottom (each visible with its column).
QList<QQuickItem*> rowItems(QQuickItem* pCard)
{
    QList<QQuickItem*> rows;
    QList<QQuickItem*> pending = pCard->childItems();
    while (!pending.isEmpty()) {
        QQuickItem* pItem = pending.takeFirst();
        if (!pItem->isVisible())
            continue;
        if (pItem->property("displayName").isValid())
            rows.append(pItem);
        else
            pending.append(pItem->childItems());
    }
    std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    return rows;
}

QStringList rowNames(const QList<QQuickItem*>& rows)
{
    QStringList names;
    for (QQuickItem* pRow : rows)
        names.append(pRow->property("displayName").toString());
    return names;
}

// An array on the loopback address reached by its real protocol.
struct ArrayOnLoopback
{
    // Members are destroyed in reverse order: the protocol first, then the UDP client, then the
    // fake array it sends to.
    sra::test::FakeLoudspeakerArray array;
    IUDPClient udp;
    PLDQ57VProtocol protocol;

    // False when the fake array cannot listen. Otherwise the fake answers as a healthy array of
    // the given number of modules, and the UDP client and protocol are joined in both directions
    // and aimed at the fake's address and port.
    bool start(int modules)
    {
        if (!array.listen())
            return false;
        ArrayHealthScript::healthy(modules).applyTo(array);
        udp.setAddress(sra::test::FakeLoudspeakerArray::address());
        udp.setPort(array.port());
        udp.setProtocol(&protocol);
        protocol.setInterface(&udp);
        protocol.onOnlineStateChanged(true);
        return true;
    }

    // Counts every occurrence of "REBOOT" across all datagrams the fake received, so a datagram
    // that holds it twice counts 2.
    int reboots() const
    {
        int count = 0;
        for (const QByteArray& datagram : array.datagrams())
            count += datagram.count("REBOOT");
        return count;
    }
};

} // namespace

// Each slot ending in _data supplies the rows that QTest runs the slot of the same name with.
class TestDeviceStatusView : public QObject
{
    Q_OBJECT

private slots:
    void dashboardOverTheCanvas();
    void arrayAndAmplifierOnLoopback();
    void familyButtonShowsItsCardsAndChart_data();
    void familyButtonShowsItsCardsAndChart();
    void rebootPressedAndConfirmedInTheView_data();
    void rebootPressedAndConfirmedInTheView();
    void expandedCardStaysExpanded_data();
    void expandedCardStaysExpanded();
    void expandedCardKeepsItsPictureWhileRefreshing_data();
    void expandedCardKeepsItsPictureWhileRefreshing();
    void closingKeepsOutsideListeners();
    void stateColoursStandOut_data();
    void stateColoursStandOut();
    void indicatorsStandOutFromTheCard();
};

void TestDeviceStatusView::dashboardOverTheCanvas()
{
    Screen screen;
    // Each script starts healthy and differs in one answer; the expected list below shows the
    // state each change leads to.
    ArrayHealthScript faulty = ArrayHealthScript::healthy(3);
    faulty.values[10] = QStringLiteral("1105");
    ArrayHealthScript warm = ArrayHealthScript::healthy(2);
    warm.values[22] = QStringLiteral("86");
    ArrayHealthScript unreachable = ArrayHealthScript::healthy(1);
    // bodies[1] is the body of the answer to the status query, as the data of
    // expandedCardKeepsItsPictureWhileRefreshing uses it.
    unreachable.bodies[1] = QStringLiteral("IDS_NETWORK_ERROR");
    screen.addScriptedArray(QStringLiteral("Main Hall Left"), ArrayHealthScript::healthy(3), "127.0.0.11");
    screen.addScriptedArray(QStringLiteral("Main Hall Right"), faulty, "127.0.0.12");
    screen.addScriptedArray(QStringLiteral("Balcony"), warm, "127.0.0.13");
    screen.addScriptedArray(QStringLiteral("Foyer"), unreachable, "127.0.0.14");

    // The order of the list passed here is the order the arrays were added, which differs from the
    // order the cards are expected in.
    QVERIFY(screen.controller.DoModal(screen.list()));
    QVERIFY(screen.rootView());
    // The view is parented under the canvas's root item and registered as the mode manager's modal
    // object.
    QCOMPARE(screen.rootView()->parentItem(), screen.window.rootObject());
    QCOMPARE(VModeManager::instance()->modalObject(), screen.controller.view());
    QVERIFY(screen.completed());
    // The cards appear after completion, so the count is waited for rather than read at once.
    QTRY_COMPARE(screen.cards().size(), 4);
    // Top to bottom, the view lists the unreachable card, then the fault, the warning and the
    // connected one.
    const QList<QPair<QString, QString>> expected = { { "Foyer", "Device Unreachable" },
                                                      { "Main Hall Right", "Fault Detected" },
                                                      { "Balcony", "Warning Detected" },
                                                      { "Main Hall Left", "Connected" } };
    QCOMPARE(screen.cards(), expected);
    auto* pRefresh = screen.rootView()->findChild<QQuickItem*>(QStringLiteral("refreshButton"));
    QVERIFY(pRefresh && pRefresh->isVisible());
    QVERIFY(screen.rootView()->findChild<QQuickItem*>(QStringLiteral("lastUpdatedText"))
                ->property("text").toString().startsWith("Last updated at: "));
    auto* pFilter = screen.rootView()->findChild<QQuickItem*>(QStringLiteral("ldq57vFilter"));
    // The filter's count reads as text, so it is compared with the string "4".
    QCOMPARE(pFilter->property("count").toString(), QString("4"));
    QVERIFY(pFilter->property("selected").toBool());

    // Open the faulty card, as a click on its arrow does, and keep a picture.
    DeviceStatusProxyListModel* pProxy = screen.controller.proxyModel();
    // Row 1 of the proxy is Main Hall Right, the second card in the expected order.
    pProxy->updateCollapsePropertyForIndex(pProxy->index(1, 0));
    QTRY_VERIFY(screen.cardItems().size() == 4 && screen.cardItems().at(1)->property("isExpanded").toBool());
    auto* pReboot = screen.cardItems().at(1)->findChild<QQuickItem*>(QStringLiteral("rebootButton"));
    QVERIFY(pReboot && pReboot->isVisible());
    const QVariantList slices = screen.rootView()->findChild<QQuickItem*>(QStringLiteral("ldq57vChart"))->property("slices").toList();
    // The chart offers four slices here.
    QCOMPARE(slices.size(), 4);
    // The chart draws its scene on a later frame: wait until the ring no
    // longer shows the first answer's picture (all but one connecting).
    auto* pPie = screen.rootView()->findChild<QQuickItem*>(QStringLiteral("pieView"));
    QVERIFY(pPie);
    const QPointF centre = pPie->mapToScene(QPointF(pPie->width() / 2, pPie->height() / 2));
    // The sampled point lies at this distance from the centre: a 400×300 pie gives 0.45 × 0.75 ×
    // 300, about 101 pixels.
    const qreal radius = 0.45 * 0.75 * qMin(pPie->width(), pPie->height());
    // Just right of twelve o'clock: the first slice.
    const QPoint ring = (centre + QPointF(radius * 0.3, -radius * 0.95)).toPoint();
    QImage picture;
    // Each try grabs the window again, and picture keeps the last grab, which is the one saved
    // below.
    QTRY_VERIFY((picture = screen.window.grabWindow()).pixelColor(ring) != QColor(Device::networkStateColor(Device::Connecting)));
    // When the variable is unset or empty, no screenshot is written.
    const QString shot = qEnvironmentVariable("SRA_DASHBOARD_SHOT");
    if (!shot.isEmpty())
        QVERIFY(picture.save(shot));

    // Cancelling the modal element closes the dashboard.
    VModeManager::instance()->cancelModal();
    QVERIFY(!screen.controller.isOpen());
}

// Unlike the scripted tests, the array is reached over UDP by its real protocol, and the amplifier
// through GwxAmplifierLink.
void TestDeviceStatusView::arrayAndAmplifierOnLoopback()
{
    Screen screen;
    sra::test::FakeLoudspeakerArray array;
    QVERIFY(array.listen());
    ArrayHealthScript::healthy(3).applyTo(array);
    IUDPClient udp;
    auto pArrayProtocol = std::make_unique<PLDQ57VProtocol>();
    udp.setAddress(sra::test::FakeLoudspeakerArray::address());
    udp.setPort(array.port());
    udp.setProtocol(pArrayProtocol.get());
    pArrayProtocol->setInterface(&udp);
    pArrayProtocol->onOnlineStateChanged(true);

    sra::test::GwxAmplifierLink amplifier;
    QVERIFY(amplifier.start());

    // The card's address is set here; the UDP client was aimed at the fake's own address above.
    screen.add(QStringLiteral("LDQ57V"), QStringLiteral("Array"), pArrayProtocol.get(), QStringLiteral("127.0.0.1"));
    screen.add(QStringLiteral("GWX"), QStringLiteral("Amplifier"), &amplifier.protocol, amplifier.httpPeer.address());
    QVERIFY(screen.controller.DoModal(screen.list()));
    QVERIFY(screen.completed());
    // At first only the array's family is shown, so the amplifier's card appears only after
    // showFamily.
    QTRY_COMPARE(screen.cards(), (QList<QPair<QString, QString>>{ { "Array", "Connected" } }));
    // Calls the QML function showFamily on the root view with the family name wrapped in a
    // QVariant.
    QVERIFY(QMetaObject::invokeMethod(screen.rootView(), "showFamily", Q_ARG(QVariant, QVariant("GWX"))));
    QTRY_COMPARE(screen.cards(), (QList<QPair<QString, QString>>{ { "Amplifier", "Fault Detected" } }));
    // Closed here, before the locals declared after screen are destroyed, because the devices hold
    // raw pointers to those protocols.
    screen.controller.closeDeviceStatusDialog();
}

void TestDeviceStatusView::familyButtonShowsItsCardsAndChart_data()
{
    // key and otherKey are prefixes of objectNames, for example "ldq57v" + "Filter" and "ldq57v" +
    // "Chart".
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("otherKey");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("offersReboot");
    QTest::newRow("arrays") << "ldq57v" << "gwx" << "Array" << true;
    QTest::newRow("amplifiers, which offer no restart") << "gwx" << "ldq57v" << "Amplifier" << false;
}

// A click on a family's button selects it alone and shows its cards; its
// chart is drawn, and an opened card offers a restart as its family does.
void TestDeviceStatusView::familyButtonShowsItsCardsAndChart()
{
    QFETCH(QString, key);
    QFETCH(QString, otherKey);
    QFETCH(QString, title);
    QFETCH(bool, offersReboot);
    Screen screen;
    sra::test::GwxAmplifierLink amplifier;
    QVERIFY(amplifier.start());
    screen.addScriptedArray(QStringLiteral("Array"), ArrayHealthScript::healthy(2), "127.0.0.31");
    screen.add(QStringLiteral("GWX"), QStringLiteral("Amplifier"), &amplifier.protocol, amplifier.httpPeer.address());
    QVERIFY(screen.controller.DoModal(screen.list()));
    QVERIFY(screen.completed());

    // Clicking the other family and then this one leaves this family alone selected, however the
    // filters stood when the dashboard opened.
    QVERIFY(screen.click(screen.item(otherKey + "Filter")));
    QVERIFY(screen.click(screen.item(key + "Filter")));
    QTRY_COMPARE(screen.cards().size(), 1);
    QCOMPARE(screen.cards().constFirst().first, title);
    QVERIFY(screen.item(key + "Filter")->property("selected").toBool());
    QVERIFY(!screen.item(otherKey + "Filter")->property("selected").toBool());
    // One card of each family was added, so the selected filter counts one.
    QCOMPARE(screen.item(key + "Filter")->property("count").toString(), QString("1"));
    QQuickItem* pChart = screen.item(key + "Chart");
    QVERIFY(pChart && pChart->isVisible());
    QCOMPARE(pChart->property("slices").toList().size(), 1);

    QVERIFY(screen.expand(title));
    // An opened card shows the Reboot button exactly when its family offers a restart, according
    // to the row's offersReboot.
    QCOMPARE(screen.cardTitled(title)->findChild<QQuickItem*>(QStringLiteral("rebootButton"))->isVisible(),
             offersReboot);
    screen.controller.closeDeviceStatusDialog();
}

void TestDeviceStatusView::rebootPressedAndConfirmedInTheView_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

void TestDeviceStatusView::rebootPressedAndConfirmedInTheView()
{
    QFETCH(bool, confirm);
    Screen screen;
    // Shortens the wait between a reboot and the refresh that follows it, so the confirmed case
    // ends within the timeouts.
    screen.controller.setRefreshAfterRebootMs(50);
    ArrayOnLoopback array;
    QVERIFY(array.start(3));
    screen.add(QStringLiteral("LDQ57V"), QStringLiteral("Stage Array"), &array.protocol, QStringLiteral("127.0.0.1"));
    QVERIFY(screen.controller.DoModal(screen.list()));
    QVERIFY(screen.completed());
    QTRY_COMPARE(screen.cards(), (QList<QPair<QString, QString>>{ { "Stage Array", "Connected" } }));
    QVERIFY(screen.expand(QStringLiteral("Stage Array")));

    QVERIFY(screen.click(screen.cardTitled(QStringLiteral("Stage Array"))->findChild<QQuickItem*>("rebootButton")));
    // The popup appears after an animation or binding update, so its visibility is waited for.
    QTRY_VERIFY(screen.item(QStringLiteral("rebootPopup"))->isVisible());
    QVERIFY(screen.controller.isRebootDialogOpen());
    QSignalSpy refreshed(&screen.controller, &Dialog::deviceListReloadingCompleted);
    // The notice as the view has it when the reboot is told and when its
    // refresh is complete (the view hears each signal first).
    QStringList notices;
    const auto noteNotice = [&] { notices << screen.rootView()->property("notice").toString(); };
    // Both connections use the controller as their context, so they end with it.
    connect(&screen.controller, &Dialog::deviceRebootedSuccessfully, &screen.controller, noteNotice);
    connect(&screen.controller, &Dialog::rebootRefreshCompleted, &screen.controller, noteNotice);
    QVERIFY(screen.click(screen.item(confirm ? QStringLiteral("rebootConfirmButton")
                                             : QStringLiteral("rebootCancelButton"))));
    QTRY_VERIFY(!screen.item(QStringLiteral("rebootPopup"))->isVisible());
    QVERIFY(!screen.controller.isRebootDialogOpen());
    if (!confirm) {
        // A later refresh shows that nothing was sent meanwhile.
        screen.controller.refreshDataNow();
        QVERIFY(refreshed.wait(20000));
        QCOMPARE(array.reboots(), 0);
        QCOMPARE(screen.rootView()->property("notice").toString(), QString());
        return;
    }
    // The datagram arrives asynchronously, so the count is waited for.
    QTRY_COMPARE(array.reboots(), 1);
    // Told, then gone once the refresh that follows the reboot is complete;
    // the array was asked to restart once.
    QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 2, 20000);
    // The first notice is recorded when the reboot is reported and the empty one when its refresh
    // is complete.
    QCOMPARE(notices, (QStringList{ QStringLiteral("The device is restarting; its status is refreshed shortly."),
                                    QString() }));
    QVERIFY(refreshed.count() >= 1);
    QCOMPARE(array.reboots(), 1);
    // A drawn frame makes sure the notice bar's visibility reflects the cleared notice.
    QVERIFY(screen.drawn());
    QVERIFY(!screen.item(QStringLiteral("noticeBar"))->isVisible());
}

void TestDeviceStatusView::expandedCardStaysExpanded_data()
{
    QTest::addColumn<bool>("automatic");
    QTest::newRow("refresh button") << false;
    QTest::newRow("automatic refresh") << true;
}

void TestDeviceStatusView::expandedCardStaysExpanded()
{
    QFETCH(bool, automatic);
    Screen screen;
    screen.addScriptedArray(QStringLiteral("Left"), ArrayHealthScript::healthy(3), "127.0.0.21");
    screen.addScriptedArray(QStringLiteral("Right"), ArrayHealthScript::healthy(2), "127.0.0.22");
    QVERIFY(screen.controller.DoModal(screen.list()));
    QVERIFY(screen.completed());
    QTRY_COMPARE(screen.cards().size(), 2);
    QVERIFY(screen.expand(QStringLiteral("Right")));
    // childModel is the card's row model; its row count is compared again after the refreshes.
    const int rows = screen.cardTitled(QStringLiteral("Right"))->property("childModel").value<QAbstractItemModel*>()->rowCount();
    QVERIFY(rows > 0);

    // Every answer of the next cycles leaves the card open.
    int collapsedAtAnswer = 0;
    for (Device* pDevice : screen.list()) {
        // Queued, so the check runs after the controller and view have handled the same signal; it
        // counts every answer after which Right is missing or collapsed.
        connect(pDevice, &Device::interfaceObjectDataReady, &screen.controller, [&] {
            QQuickItem* pCard = screen.cardTitled(QStringLiteral("Right"));
            if (!pCard || !pCard->property("isExpanded").toBool())
                ++collapsedAtAnswer;
        }, Qt::QueuedConnection);
    }
    QSignalSpy done(&screen.controller, &Dialog::deviceListReloadingCompleted);
    if (automatic) {
        // A 20 ms interval lets at least two automatic cycles complete within the timeout; polling
        // is switched off again afterwards so none starts during the checks.
        screen.controller.refreshTimer()->setInterval(20);
        screen.controller.setPollingSwitchState(true);
        QTRY_VERIFY_WITH_TIMEOUT(done.count() >= 2, 20000);
        screen.controller.setPollingSwitchState(false);
    } else {
        QVERIFY(screen.click(screen.item(QStringLiteral("refreshButton"))));
        QVERIFY(done.wait(20000));
    }
    QTRY_VERIFY(screen.cardTitled(QStringLiteral("Right")));
    QQuickItem* pCard = screen.cardTitled(QStringLiteral("Right"));
    QVERIFY(pCard->property("isExpanded").toBool());
    QVERIFY(!screen.cardTitled(QStringLiteral("Left"))->property("isExpanded").toBool());
    // The rows may be refilled after completion, so the count is waited for until it matches the
    // first cycle's.
    QTRY_COMPARE(pCard->property("childModel").value<QAbstractItemModel*>()->rowCount(), rows);
    QVERIFY(pCard->findChild<QQuickItem*>(QStringLiteral("rebootButton"))->isVisible());
    QCOMPARE(collapsedAtAnswer, 0);
}

void TestDeviceStatusView::expandedCardKeepsItsPictureWhileRefreshing_data()
{
    QTest::addColumn<bool>("automatic");
    // What the array answers to its status query on the refresh, and the
    // first module's temperature.
    QTest::addColumn<QString>("statusBody");
    QTest::addColumn<QString>("temperature");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("newRow");
    QTest::newRow("refresh button, module warmer") << false << "" << "86" << "Warning Detected"
                                                   << "Warning at Module: 1";
    QTest::newRow("automatic refresh, module warmer") << true << "" << "86" << "Warning Detected"
                                                      << "Warning at Module: 1";
    QTest::newRow("automatic refresh, same answers") << true << "" << "45" << "Connected" << "";
    QTest::newRow("refresh button, array unreachable") << false << "IDS_NETWORK_ERROR" << "45"
                                                       << "Device Unreachable" << "";
    QTest::newRow("automatic refresh, array refuses") << true << "IDS_NACK_RECEIVED" << "45" << "Unknown Status"
                                                      << "";
}

// While a refresh runs, an open card keeps the rows and the Reboot button
// of the last complete one; the answers then take their places, or the
// failure replaces them.
void TestDeviceStatusView::expandedCardKeepsItsPictureWhileRefreshing()
{
    QFETCH(bool, automatic);
    QFETCH(QString, statusBody);
    QFETCH(QString, temperature);
    QFETCH(QString, state);
    QFETCH(QString, newRow);
    Screen screen;
    auto pArray = std::make_shared<HeldArray>();
    pArray->script = ArrayHealthScript::healthy(3);
    // Right is added first, so its status query is the one the HeldArray holds.
    Device* pDevice = screen.addArray(QStringLiteral("Right"), pArray->responder(pArray), "127.0.0.22");
    screen.addScriptedArray(QStringLiteral("Left"), ArrayHealthScript::healthy(1), "127.0.0.21");
    // addArray always builds a ScriptedStatusProtocol, so the cast holds for this device.
    auto* pProtocol = static_cast<ScriptedStatusProtocol*>(pDevice->channel());
    QVERIFY(screen.controller.DoModal(screen.list()));
    QVERIFY(screen.completed());
    QTRY_VERIFY(screen.cardTitled(QStringLiteral("Right")));
    QVERIFY(screen.expand(QStringLiteral("Right")));
    QVERIFY(screen.drawn());
    const QStringList namesBefore = rowNames(rowItems(screen.cardTitled(QStringLiteral("Right"))));
    // Enough rows that a partial rebuild during the refresh would change the list.
    QVERIFY(namesBefore.size() > 5);
    // Whether the card's rows were ever taken away or rebuilt on the way.
    auto* pRows = screen.cardTitled(QStringLiteral("Right"))->property("childModel").value<QAbstractItemModel*>();
    int emptied = 0;
    QSignalSpy rebuilt(pRows, &QAbstractItemModel::modelReset);
    // Counts each removal that leaves the model empty, which tells a failure that cleared the rows
    // from one that replaced them one by one.
    connect(pRows, &QAbstractItemModel::rowsRemoved, pRows, [&] { emptied += pRows->rowCount() == 0; });

    // From here on the status query is held; the new temperature, the first module's according to
    // the data comment, and any new body apply to the answer given later.
    pArray->holding = true;
    pArray->script.values[21] = temperature;
    if (!statusBody.isEmpty())
        pArray->script.bodies[1] = statusBody;
    QSignalSpy asked(pProtocol, &ScriptedStatusProtocol::queryReceived);
    QSignalSpy done(&screen.controller, &Dialog::deviceListReloadingCompleted);
    if (automatic) {
        screen.controller.refreshTimer()->setInterval(20);
        screen.controller.setPollingSwitchState(true);
    } else {
        QVERIFY(screen.click(screen.item(QStringLiteral("refreshButton"))));
    }
    // The spy records each query's type, so this waits until the status query has been asked and
    // is now held.
    QTRY_VERIFY(asked.contains(QVariantList{ Device::ArrayStatusQuery }));
    // Switched off so no further cycle starts once the held one completes.
    screen.controller.setPollingSwitchState(false);
    QVERIFY(screen.drawn());

    // Under way: the busy mark in the header, the card as it was.
    QVERIFY(screen.controller.isReloading());
    QVERIFY(screen.item(QStringLiteral("busyIndicator"))->isVisible());
    QVERIFY(pDevice->isRefreshing());
    QQuickItem* pCard = screen.cardTitled(QStringLiteral("Right"));
    QVERIFY(pCard && pCard->property("isExpanded").toBool());
    QCOMPARE(pCard->property("networkState").toString(), QString("Connected"));
    QCOMPARE(pCard->property("secondaryText").toString(), QString("Module Count: 3"));
    QCOMPARE(rowNames(rowItems(pCard)), namesBefore);
    QVERIFY(pCard->findChild<QQuickItem*>(QStringLiteral("rebootButton"))->isVisible());

    // A QPointer turns null if the query object is deleted, which makes the check below fail
    // instead of using a dangling pointer.
    const QPointer<TText> pHeld = pProtocol->queries().last();
    QVERIFY(pHeld && pHeld->getQueryType() == Device::ArrayStatusQuery);
    pArray->holding = false;
    // The held query is answered with what the edited script now gives, as the protocol would have
    // answered it.
    ScriptedStatusProtocol::answer(pHeld, pArray->script.replyTo(*pHeld));
    QVERIFY(done.wait(20000));
    QVERIFY(!pDevice->isRefreshing());
    QTRY_COMPARE(screen.cardTitled(QStringLiteral("Right"))->property("networkState").toString(), state);
    pCard = screen.cardTitled(QStringLiteral("Right"));
    QVERIFY(pCard->property("isExpanded").toBool());
    QVERIFY(screen.drawn());
    const QList<QQuickItem*> after = rowItems(pCard);
    auto* pReboot = pCard->findChild<QQuickItem*>(QStringLiteral("rebootButton"));
    // The model is never reset: on success rows are updated in place, on failure they are removed.
    QCOMPARE(rebuilt.count(), 0);
    if (!statusBody.isEmpty()) {
        // The failure, told as before: its picture, no rows, no Reboot.
        QVERIFY(!pCard->property("statusMessage").toString().isEmpty());
        QVERIFY(after.isEmpty());
        // Emptied exactly once: the failure removed the rows a single time.
        QCOMPARE(emptied, 1);
        QVERIFY(!pReboot->isVisible());
        return;
    }
    // The new answers took the places of the old rows.
    QCOMPARE(emptied, 0);
    // For example, a module warmed to 86 adds the row "Warning at Module: 1"; with no new row, the
    // names must match the first cycle's.
    QCOMPARE(rowNames(after).contains(newRow), !newRow.isEmpty());
    if (newRow.isEmpty())
        QCOMPARE(rowNames(after), namesBefore);
    QVERIFY(pReboot->isVisible());
}

// Closing drops only the controller's own connections: a listener of its
// signals hears the dashboard opened again.
void TestDeviceStatusView::closingKeepsOutsideListeners()
{
    Screen screen;
    screen.addScriptedArray(QStringLiteral("Left"), ArrayHealthScript::healthy(1), "127.0.0.21");
    QObject listener;
    int completed = 0;
    // The listener is its own QObject, so closing the dialog cannot end this connection as it ends
    // the controller's own.
    connect(&screen.controller, &Dialog::deviceListReloadingCompleted, &listener, [&] { ++completed; });
    for (int round = 1; round <= 2; ++round) {
        QVERIFY(screen.controller.DoModal(screen.list()));
        // The count reaches 1 on the first opening and 2 on the second, which shows the connection
        // outlived the first close.
        QTRY_COMPARE(completed, round);
        screen.controller.closeDeviceStatusDialog();
    }
}

void TestDeviceStatusView::stateColoursStandOut_data()
{
    QTest::addColumn<int>("state");
    // One row per entry of the state table, named by the state's text.
    for (const DeviceStatusNetworkState& entry : DeviceStatusNetworkState::all())
        QTest::newRow(entry.text) << entry.state;
}

// A card of each family in the state: its stripe, and its slice and legend
// swatch in the family's chart, stand out from the card and from the page;
// the text on its badge, like every text of the dashboard, from what it is
// drawn on. Each is drawn in the colour of the state's row of the table.
void TestDeviceStatusView::stateColoursStandOut()
{
    QFETCH(int, state);
    const DeviceStatusNetworkState& entry = DeviceStatusNetworkState::of(state);
    Screen screen;
    screen.adopt(std::make_unique<FixedStateDevice>(state, QStringLiteral("LDQ57V")), QStringLiteral("Array"),
                 QStringLiteral("127.0.0.41"));
    screen.adopt(std::make_unique<FixedStateDevice>(state, QStringLiteral("GWX")), QStringLiteral("Amplifier"),
                 QStringLiteral("127.0.0.42"));
    QVERIFY(screen.controller.DoModal(screen.list()));
    QVERIFY(screen.completed());
    // The page colour is the background that the stripe, the slices and the dashboard's texts are
    // checked against.
    const QColor page = colourOf(screen.item(QStringLiteral("pageBackground")));
    const QColor fill(QLatin1String(entry.colour));
    const QColor badgeText(QLatin1String(entry.textColour));

    // Per family: the name showFamily takes, the objectName prefix, and the card's title.
    const struct
    {
        const char* family;
        const char* key;
        const char* title;
    } families[] = { { "LDQ57V", "ldq57v", "Array" }, { "GWX", "gwx", "Amplifier" } };
    for (const auto& family : families) {
        QVERIFY(QMetaObject::invokeMethod(screen.rootView(), "showFamily",
                                          Q_ARG(QVariant, QString::fromLatin1(family.family))));
        QTRY_COMPARE(screen.cards(), (QList<QPair<QString, QString>>{ { family.title, entry.text } }));
        QQuickItem* pChart = screen.item(QLatin1String(family.key) + QStringLiteral("Chart"));
        // Exactly two colours, both the state's fill: the slice and the legend swatch.
        QTRY_COMPARE(chartColours(pChart, entry.text), (QList<QColor>{ fill, fill }));
        QVERIFY(screen.drawn());
        QQuickItem* pCard = screen.cardTitled(QLatin1String(family.title));
        const QColor card = colourOf(pCard);
        const QColor stripe = colourOf(pCard->findChild<QQuickItem*>(QStringLiteral("stateStripe")));
        const QColor badge = colourOf(pCard->findChild<QQuickItem*>(QStringLiteral("stateBadge")));
        QCOMPARE(stripe, fill);
        QCOMPARE(badge, fill);
        QCOMPARE(colourOf(pCard->findChild<QQuickItem*>(QStringLiteral("stateText"))), badgeText);

        QStringList faint;
        // Stripe and chart colours must reach the graphics ratio against both the card and the
        // page.
        for (const QColor& background : { card, page }) {
            faint << tooFaint("stripe", stripe, background, ColourContrast::graphicsRatio);
            for (const QColor& drawn : chartColours(pChart, entry.text))
                faint << tooFaint("slice", drawn, background, ColourContrast::graphicsRatio);
        }
        // The badge's text is checked against the badge with the stricter text ratio.
        faint << tooFaint("badge text", badgeText, badge, ColourContrast::textRatio);
        // Passing checks give empty strings; these are dropped so only failures remain.
        faint.removeAll(QString());
        // faintTexts adds its own findings for every text under the root view against the page
        // colour.
        faint << ColourContrast::faintTexts(screen.rootView(), page);
        QVERIFY2(faint.isEmpty(), qPrintable(QLatin1String(family.family) + QStringLiteral(": ") + faint.join("; ")));
    }
}

// A row's indicator is drawn in the colour of the state it stands for and
// stands out from the card.
void TestDeviceStatusView::indicatorsStandOutFromTheCard()
{
    using Row = DeviceStatusInterfaceFeatureDisplayObject;
    // The rows are expected in this order, since rowItems returns them top to bottom as the device
    // added them.
    const QList<int> indicators = { Row::Red, Row::Orange, Row::Yellow, Row::Gray, Row::Green };
    Screen screen;
    screen.adopt(std::make_unique<FixedStateDevice>(Device::Connected, QStringLiteral("LDQ57V"), indicators),
                 QStringLiteral("Array"), QStringLiteral("127.0.0.41"));
    QVERIFY(screen.controller.DoModal(screen.list()));
    QVERIFY(screen.completed());
    QTRY_VERIFY(screen.cardTitled(QStringLiteral("Array")));
    QVERIFY(screen.expand(QStringLiteral("Array")));
    QVERIFY(screen.drawn());
    QQuickItem* pCard = screen.cardTitled(QStringLiteral("Array"));
    QList<QQuickItem*> dots;
    for (QQuickItem* pRow : rowItems(pCard))
        dots << pRow->findChild<QQuickItem*>(QStringLiteral("indicatorDot"));
    // One dot per row; a row without an indicatorDot adds null, whose colour is invalid and fails
    // the comparison below.
    QCOMPARE(dots.size(), indicators.size());
    for (int i = 0; i < indicators.size(); ++i) {
        const QColor dot = colourOf(dots.at(i));
        // Each dot must have the colour DeviceStatusNetworkState gives for its indicator value.
        QCOMPARE(dot, QColor(DeviceStatusNetworkState::indicatorColour(indicators.at(i))));
        const QString faint = tooFaint("indicator", dot, colourOf(pCard), ColourContrast::graphicsRatio);
        QVERIFY2(faint.isEmpty(), qPrintable(faint));
    }
}

SRA_TEST_MAIN(TestDeviceStatusView)
#include "tst_devicestatusview.moc"
