#include "ArrayHealthScript.h"
#include "ColourContrast.h"
#include "DQmlDeviceStatusDialog.h"
#include "DeviceStatusInterfaceObject.h"
#include "DeviceStatusObjectFactory.h"
#include "GwxAmplifierLink.h"
#include "LayoutCheck.h"
#include "ScriptedStatusProtocol.h"
#include "TText.h"
#include "TestEnvironment.h"
#include "VModeManager.h"

#include <QColor>
#include <QImage>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>

#include <algorithm>

#include <memory>
#include <vector>

using sra::test::ArrayHealthScript;
using sra::test::ColourContrast;
using sra::test::LayoutCheck;
using Device = DeviceStatusInterfaceObject;

namespace {
QList<QPair<const char*, QSize>> windowSizes()
{
    return LayoutCheck::canvasSizes() << qMakePair("a desktop window", QSize(1024, 768));
}

// A row per window size, in the column "size".
void addSizeRows()
{
    QTest::addColumn<QSize>("size");
    for (const auto& size : windowSizes())
        QTest::newRow(size.first) << size.second;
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
// The dashboard over a canvas of the given size, with six arrays (one
// faulty, one unreachable, one warm, one in standby, one partly known) and a
// GWX amplifier with a fault.
struct Dashboard
{
    // Declared first, gone last: the view's bindings read it to the end.
    DQmlDeviceStatusDialog controller;
    QQuickView window;
    std::vector<std::unique_ptr<sra::test::ScriptedStatusProtocol>> protocols;
    std::vector<std::unique_ptr<Device>> devices;
    sra::test::GwxAmplifierLink amplifier;

    explicit Dashboard(const QSize& size)
    {
        window.setResizeMode(QQuickView::SizeRootObjectToView);
        window.setSource(QUrl::fromLocalFile(QStringLiteral(SRA_TEST_DATA_DIR "/Canvas.qml")));
        window.resize(size);
        window.show();
        VModeManager::instance()->setCanvasObject(window.rootObject());
        window.rootContext()->setContextProperty(QStringLiteral("deviceStatusController"), &controller);
        controller.setViewUrl(QStringLiteral("qrc:/qml/objects/deviceStatusObjects/QmlDeviceStatusRootView.qml"));
        controller.setContext(window.rootContext());
        controller.setPollingSwitchState(false);
    }

    ~Dashboard()
    {
        controller.closeDeviceStatusDialog();
        delete VModeManager::instance();
    }

    void add(const QString& type, const QString& title, PProtocol* pChannel, const QString& address)
    {
        devices.emplace_back(DeviceStatusObjectFactory::create(type));
        devices.back()->setTitle(title);
        devices.back()->setIpAddress(address);
        devices.back()->setChannel(pChannel);
    }

    void addArray(const QString& title, const ArrayHealthScript& script, const QString& address)
    {
        protocols.push_back(std::make_unique<sra::test::ScriptedStatusProtocol>());
        protocols.back()->setResponder([script](const TText& query) { return script.replyTo(query); });
        add(QStringLiteral("LDQ57V"), title, protocols.back().get(), address);
    }

    // Opens the dashboard on the devices; their answers come later.
    bool start()
    {
        if (!QTest::qWaitForWindowExposed(&window) || !amplifier.start())
            return false;
        ArrayHealthScript faulty = ArrayHealthScript::healthy(3);
        faulty.values[10] = QStringLiteral("1105");
        ArrayHealthScript unreachable = ArrayHealthScript::healthy(1);
        unreachable.bodies[1] = QStringLiteral("IDS_NETWORK_ERROR");
        ArrayHealthScript warm = ArrayHealthScript::healthy(2);
        warm.values[22] = QStringLiteral("86");
        ArrayHealthScript resting = ArrayHealthScript::healthy(1);
        resting.values[Device::StandbyStateQuery] = QStringLiteral("1");
        // Its warnings unanswered: the longest words a card has for a state.
        ArrayHealthScript partlyKnown = ArrayHealthScript::healthy(2);
        partlyKnown.bodies[13] = QStringLiteral("IDS_NETWORK_ERROR");
        addArray(QStringLiteral("Main Hall Left Array"), ArrayHealthScript::healthy(3), "127.0.0.11");
        addArray(QStringLiteral("Main Hall Right Array"), faulty, "127.0.0.12");
        addArray(QStringLiteral("Foyer Ceiling Array"), unreachable, "127.0.0.14");
        addArray(QStringLiteral("Balcony Fill Array"), warm, "127.0.0.15");
        addArray(QStringLiteral("Rear Delay Array"), resting, "127.0.0.16");
        addArray(QStringLiteral("Balcony Array"), partlyKnown, "127.0.0.17");
        add(QStringLiteral("GWX"), QStringLiteral("Stage Amplifier Rack 2"), &amplifier.protocol,
            amplifier.httpPeer.address());
        QList<Device*> list;
        for (const auto& pDevice : devices)
            list << pDevice.get();
        return controller.DoModal(list) && view();
    }

    // Opens the dashboard and waits for the devices' answers.
    bool open()
    {
        QSignalSpy done(&controller, &DQmlDeviceStatusDialog::deviceListReloadingCompleted);
        return start() && done.wait(20000);
    }

    QQuickItem* view() const { return qobject_cast<QQuickItem*>(controller.view()); }

    // The cards shown, wherever the list keeps them.
    QList<QQuickItem*> cards() const
    {
        QList<QQuickItem*> shown;
        QList<QQuickItem*> pending{ view() };
        while (!pending.isEmpty()) {
            QQuickItem* pItem = pending.takeFirst();
            if (!pItem->isVisible())
                continue;
            if (pItem->property("displayTitle").isValid())
                shown << pItem;
            else
                pending << pItem->childItems();
        }
        return shown;
    }

    // The heading and the family buttons, each drawn whole.
    QStringList familiesHidden() const
    {
        QStringList hidden;
        const QRectF shown(QPointF(0, 0), window.size());
        for (const char* name : { "devicesHeading", "ldq57vFilter", "gwxFilter" }) {
            if (!LayoutCheck::showsWhole(view()->findChild<QQuickItem*>(QLatin1String(name)), shown))
                hidden << QLatin1String(name);
        }
        return hidden;
    }

    bool nextFrame()
    {
        QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
        window.update();
        return frames.wait();
    }
};
} // namespace

// The dashboard at the program's own window sizes, with arrays and a GWX
// amplifier, a card of each family opened.
class TestDeviceStatusLayout : public QObject
{
    Q_OBJECT

private slots:
    void opensAtItsTop_data();
    void opensAtItsTop();
    void cardsHaveTwoThirdsOfTheHeight_data();
    void cardsHaveTwoThirdsOfTheHeight();
    void dashboardFitsTheWindow_data();
    void dashboardFitsTheWindow();
    void escapeClosesTheTopmost();
};

void TestDeviceStatusLayout::opensAtItsTop_data()
{
    addSizeRows();
}

// The first frame shows where to choose a family, and it stays in view while
// the answers come and the charts above the cards grow.
void TestDeviceStatusLayout::opensAtItsTop()
{
    QFETCH(QSize, size);
    Dashboard dashboard(size);
    QVERIFY(dashboard.start());
    QSignalSpy done(&dashboard.controller, &DQmlDeviceStatusDialog::deviceListReloadingCompleted);
    QVERIFY(dashboard.nextFrame());
    QCOMPARE(dashboard.familiesHidden(), QStringList());

    QVERIFY(done.wait(20000));
    for (QQuickItem* pChart : dashboard.view()->findChildren<QQuickItem*>(QStringLiteral("pieView")))
        QTRY_VERIFY(!pChart->isVisible() || pChart->parentItem()->property("sliceCount").toInt() > 0);
    QVERIFY(dashboard.nextFrame());
    QCOMPARE(dashboard.familiesHidden(), QStringList());
    auto* pCards = dashboard.view()->findChild<QQuickItem*>(QStringLiteral("deviceCards"));
    QCOMPARE(pCards->property("contentY").toReal(), pCards->property("originY").toReal());

    // Another family chosen: still at the top, its cards under the buttons.
    QVERIFY(QMetaObject::invokeMethod(dashboard.view(), "showFamily", Q_ARG(QVariant, QVariant("GWX"))));
    QVERIFY(dashboard.nextFrame());
    QCOMPARE(dashboard.familiesHidden(), QStringList());
    QTRY_COMPARE(dashboard.cards().size(), 1);
}

void TestDeviceStatusLayout::cardsHaveTwoThirdsOfTheHeight_data()
{
    addSizeRows();
}

// What stays in view above the cards takes at most a third of the window:
// the rest of the header scrolls with them.
void TestDeviceStatusLayout::cardsHaveTwoThirdsOfTheHeight()
{
    QFETCH(QSize, size);
    Dashboard dashboard(size);
    QVERIFY(dashboard.open());
    QVERIFY(dashboard.nextFrame());
    auto* pCards = dashboard.view()->findChild<QQuickItem*>(QStringLiteral("deviceCards"));
    QVERIFY(pCards);
    QCOMPARE(dashboard.view()->height(), qreal(size.height()));
    QVERIFY2(pCards->height() >= size.height() * 2.0 / 3.0,
             qPrintable(QStringLiteral("%1 of %2").arg(pCards->height()).arg(size.height())));
}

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
    Dashboard dashboard(size);
    QVERIFY(dashboard.open());
    DQmlDeviceStatusDialog& controller = dashboard.controller;
    QQuickView& window = dashboard.window;
    QQuickItem* pView = dashboard.view();
    QVERIFY(QMetaObject::invokeMethod(pView, "showFamily", Q_ARG(QVariant, QVariant(family))));
    // The most severe card of the family opened.
    DeviceStatusProxyListModel* pProxy = controller.proxyModel();
    QTRY_VERIFY(pProxy->rowCount() > 0);
    const int expanded = family == "GWX" ? 0 : 1;
    pProxy->updateCollapsePropertyForIndex(pProxy->index(expanded, 0));
    auto* pCards = pView->findChild<QQuickItem*>(QStringLiteral("deviceCards"));
    QVERIFY(pCards);
    const auto cards = [&dashboard] { return dashboard.cards(); };
    const auto oneExpanded = [&cards] {
        const QList<QQuickItem*> shown = cards();
        return std::any_of(shown.cbegin(), shown.cend(),
                           [](QQuickItem* pCard) { return pCard->property("isExpanded").toBool(); });
    };
    QTRY_VERIFY(oneExpanded());

    // On a real display (SRA_GRAB_DIR set) each view is kept as a picture.
    const QString folder = qEnvironmentVariable("SRA_GRAB_DIR");
    // A pie draws its slices some frames after it is given them: the
    // picture waits until each pie in view has its first slice's colour.
    const auto chartsDrawn = [&window, pView, pCards] {
        const QImage picture = window.grabWindow();
        // Beside the cards on a wide window, or scrolling with them.
        const bool besideCards = pCards->x() > pView->width() / 4;
        const QRect shown = besideCards
            ? picture.rect()
            : pCards->mapRectToScene(QRectF(0, 0, pCards->width(), pCards->height())).toRect();
        for (QQuickItem* pChart : pView->findChildren<QQuickItem*>(QStringLiteral("pieView"))) {
            const QVariantList slices = pChart->parentItem()->property("slices").toList();
            if (!pChart->isVisible() || slices.isEmpty())
                continue;
            const QColor colour(slices.constFirst().toMap().value(QStringLiteral("color")).toString());
            const QRect area = pChart->mapRectToScene(QRectF(0, 0, pChart->width(), pChart->height())).toRect();
            if (!shown.contains(area))
                continue;
            int found = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    found += picture.pixelColor(x, y) == colour ? 1 : 0;
            if (found < 100)
                return false;
        }
        return true;
    };
    // The list scrolled to the top, then to the opened card.
    for (const QString& part : { QStringLiteral("top"), QStringLiteral("card") }) {
        QSignalSpy laidOut(&window, &QQuickWindow::frameSwapped);
        window.update();
        QVERIFY(laidOut.wait());
        const qreal top = pCards->property("originY").toReal();
        qreal contentY = top;
        // A list shorter than its view does not scroll.
        const qreal bottom = std::max(top, pCards->property("contentHeight").toReal() + top - pCards->height());
        for (QQuickItem* pCard : cards())
            if (part == QLatin1String("card") && pCard->property("isExpanded").toBool())
                contentY = qBound(top, pCard->y(), bottom);
        pCards->setProperty("contentY", contentY);
        QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
        window.update();
        QVERIFY(frames.wait());

        // Cards reach the full width of a narrow window.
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
            // Every card's state is read whole, scrolled into view or not.
            LayoutCheck badge(QRectF(QPointF(0, 0), size));
            badge.checkItems(pCard->findChild<QQuickItem*>(QStringLiteral("stateBadge")));
            const QStringList badgeCut = badge.textFaults().filter(QRegularExpression("^text (cut|too small)"));
            QVERIFY2(badgeCut.isEmpty(), qPrintable(LayoutCheck::report(badgeCut)));
        }
        QVERIFY2(check.faults().isEmpty(), qPrintable(part + LayoutCheck::report(check.faults())));
        const QStringList faint = ColourContrast::faintTexts(
            pView, pView->findChild<QQuickItem*>(QStringLiteral("pageBackground"))->property("color").value<QColor>());
        QVERIFY2(faint.isEmpty(), qPrintable(part + LayoutCheck::report(faint)));
        if (folder.isEmpty())
            continue;
        QTRY_VERIFY(chartsDrawn());
        QVERIFY(window.grabWindow().save(QStringLiteral("%1/screens-dashboard-%2-%3x%4-%5.png")
                                             .arg(folder, family.toLower())
                                             .arg(size.width())
                                             .arg(size.height())
                                             .arg(part)));
    }
}

// Escape closes the reboot question first, then the dashboard.
void TestDeviceStatusLayout::escapeClosesTheTopmost()
{
    Dashboard dashboard(QSize(282, 502));
    dashboard.window.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&dashboard.window));
    QVERIFY(dashboard.open());
    QQuickItem* pQuestion = dashboard.view()->findChild<QQuickItem*>(QStringLiteral("rebootPopup"));
    QVERIFY(pQuestion);
    QVERIFY(QMetaObject::invokeMethod(pQuestion, "ask", Q_ARG(QVariant, QVariant()),
                                      Q_ARG(QVariant, QStringLiteral("Main Hall Left Array"))));
    QVERIFY(pQuestion->isVisible());
    QVERIFY(dashboard.controller.property("isRebootDialogOpen").toBool());

    QTest::keyClick(&dashboard.window, Qt::Key_Escape);
    QVERIFY(!pQuestion->isVisible());
    QVERIFY(!dashboard.controller.property("isRebootDialogOpen").toBool());
    QVERIFY(dashboard.controller.isOpen());

    QTest::keyClick(&dashboard.window, Qt::Key_Escape);
    QVERIFY(!dashboard.controller.isOpen());
}

SRA_TEST_MAIN(TestDeviceStatusLayout)
#include "tst_devicestatuslayout.moc"
