#include "ArrayHealthScript.h"
#include "DQmlDeviceStatusDialog.h"
#include "DeviceStatusInterfaceObject.h"
#include "GwxAmplifierLink.h"
#include "LayoutCheck.h"
#include "ScriptedStatusProtocol.h"
#include "TText.h"
#include "TestEnvironment.h"
#include "VModeManager.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>

#include <memory>
#include <vector>

using sra::test::ArrayHealthScript;
using sra::test::LayoutCheck;
using Device = DeviceStatusInterfaceObject;

namespace {
QList<QPair<const char*, QSize>> windowSizes()
{
    return LayoutCheck::canvasSizes() << qMakePair("a desktop window", QSize(1024, 768));
}

// Items the positioner lays out, which must not cover one another.
QList<QQuickItem*> visibleChildren(const QQuickItem* pItem)
{
    QList<QQuickItem*> shown;
    for (QQuickItem* pChild : pItem->childItems())
        if (pChild->isVisible())
            shown << pChild;
    return shown;
}
} // namespace

// The dashboard at the program's own window sizes, with arrays and a GWX
// amplifier, a card of each family opened.
class TestDeviceStatusLayout : public QObject
{
    Q_OBJECT

private slots:
    void dashboardFitsTheWindow_data();
    void dashboardFitsTheWindow();
};

void TestDeviceStatusLayout::dashboardFitsTheWindow_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("family");
    for (const char* family : { "LDQ57V", "GWX" })
        for (const auto& size : windowSizes())
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(family, size.first))) << size.second
                                                                                        << QString(family);
}

void TestDeviceStatusLayout::dashboardFitsTheWindow()
{
    QFETCH(QSize, size);
    QFETCH(QString, family);
    DQmlDeviceStatusDialog controller;
    QQuickView window;
    window.setResizeMode(QQuickView::SizeRootObjectToView);
    window.setSource(QUrl::fromLocalFile(QStringLiteral(SRA_TEST_DATA_DIR "/Canvas.qml")));
    window.resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    VModeManager::instance()->setCanvasObject(window.rootObject());
    window.rootContext()->setContextProperty(QStringLiteral("deviceStatusController"), &controller);
    controller.setViewUrl(QStringLiteral("qrc:/qml/objects/deviceStatusObjects/QmlDeviceStatusRootView.qml"));
    controller.setContext(window.rootContext());
    controller.setPollingSwitchState(false);

    std::vector<std::unique_ptr<sra::test::ScriptedStatusProtocol>> protocols;
    std::vector<std::unique_ptr<Device>> devices;
    const auto add = [&](const QString& type, const QString& title, PProtocol* pChannel, const QString& address) {
        devices.push_back(std::make_unique<Device>());
        devices.back()->setDeviceType(type);
        devices.back()->setTitle(title);
        devices.back()->setIpAddress(address);
        devices.back()->setChannel(pChannel);
    };
    const auto addArray = [&](const QString& title, const ArrayHealthScript& script, const QString& address) {
        protocols.push_back(std::make_unique<sra::test::ScriptedStatusProtocol>());
        protocols.back()->setResponder([script](const TText& query) { return script.replyTo(query); });
        add(QStringLiteral("LDQ57V"), title, protocols.back().get(), address);
    };
    ArrayHealthScript faulty = ArrayHealthScript::healthy(3);
    faulty.values[10] = QStringLiteral("1105");
    ArrayHealthScript unreachable = ArrayHealthScript::healthy(1);
    unreachable.bodies[1] = QStringLiteral("IDS_NETWORK_ERROR");
    addArray(QStringLiteral("Main Hall Left Array"), ArrayHealthScript::healthy(3), "127.0.0.11");
    addArray(QStringLiteral("Main Hall Right Array"), faulty, "127.0.0.12");
    addArray(QStringLiteral("Foyer Ceiling Array"), unreachable, "127.0.0.14");
    sra::test::GwxAmplifierLink amplifier;
    QVERIFY(amplifier.start());
    add(QStringLiteral("GWX"), QStringLiteral("Stage Amplifier Rack 2"), &amplifier.protocol,
        amplifier.httpPeer.address());
    QList<Device*> list;
    for (const auto& pDevice : devices)
        list << pDevice.get();

    QSignalSpy done(&controller, &DQmlDeviceStatusDialog::deviceListReloadingCompleted);
    QVERIFY(controller.DoModal(list));
    QVERIFY(done.wait(20000));
    auto* pView = qobject_cast<QQuickItem*>(controller.view());
    QVERIFY(pView);
    QVERIFY(QMetaObject::invokeMethod(pView, "showFamily", Q_ARG(QVariant, QVariant(family))));
    // The most severe card of the family opened.
    DeviceStatusProxyListModel* pProxy = controller.proxyModel();
    QTRY_VERIFY(pProxy->rowCount() > 0);
    const int expanded = family == "GWX" ? 0 : 1;
    pProxy->updateCollapsePropertyForIndex(pProxy->index(expanded, 0));
    auto* pCards = pView->findChild<QQuickItem*>(QStringLiteral("deviceCards"));
    QVERIFY(pCards);
    QMetaObject::invokeMethod(pCards, "positionViewAtIndex", Q_ARG(int, expanded), Q_ARG(int, 1 /* Beginning */));
    QQuickItem* pContent = pCards->property("contentItem").value<QQuickItem*>();
    const auto cards = [pContent] {
        QList<QQuickItem*> shown;
        for (QQuickItem* pItem : pContent->childItems())
            if (pItem->property("displayTitle").isValid() && pItem->isVisible())
                shown << pItem;
        return shown;
    };
    const auto oneExpanded = [&cards] {
        const QList<QQuickItem*> shown = cards();
        return std::any_of(shown.cbegin(), shown.cend(),
                           [](QQuickItem* pCard) { return pCard->property("isExpanded").toBool(); });
    };
    QTRY_VERIFY(oneExpanded());
    QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
    window.update();
    QVERIFY(frames.wait());

    // Cards reach the full width of a narrow window, and some are shown.
    QVERIFY(!cards().isEmpty());
    if (size.width() < 600)
        QVERIFY(cards().constFirst()->width() > size.width() * 0.8);
    LayoutCheck check(QRectF(QPointF(0, 0), size));
    check.checkItems(pView);
    QQuickItem* pTitleRow = pView->findChild<QQuickItem*>(QStringLiteral("dashboardTitleRow"));
    QVERIFY(pTitleRow);
    check.checkNoOverlap(visibleChildren(pTitleRow), QStringLiteral("the title row"));
    check.checkNoOverlap(cards(), QStringLiteral("the cards"));
    for (QQuickItem* pCard : cards()) {
        QQuickItem* pCardTitleRow = pCard->findChild<QQuickItem*>(QStringLiteral("cardTitleRow"));
        QVERIFY(pCardTitleRow);
        check.checkNoOverlap(visibleChildren(pCardTitleRow), QStringLiteral("a card's title row"));
    }
    QVERIFY2(check.faults().isEmpty(), qPrintable(LayoutCheck::report(check.faults())));
    controller.closeDeviceStatusDialog();
    delete VModeManager::instance();
}

SRA_TEST_MAIN(TestDeviceStatusLayout)
#include "tst_devicestatuslayout.moc"
