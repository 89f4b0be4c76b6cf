#include "CComposite.h"
#include "CControlWidget.h"
#include "DeferredDeletes.h"
#include "DesktopView.h"
#include "LayoutCheck.h"
#include "MModel.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "VQmlFrame.h"

#include <QImage>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <utility>

using sra::test::DesktopView;
using sra::test::LayoutCheck;

namespace {
const QString everyWidgetPanel = QStringLiteral(SRA_TEST_DATA_DIR "/every-widget/every-widget.cpf");
} // namespace

// A panel opened in the desktop view with a widget of every type on its
// first page: the page reads well at each canvas size, and turning to the
// second page and back shows the first page exactly as it was. With
// SRA_GRAB_DIR set, both pages are also kept as pictures there. Widgets are
// drawn only once their page shows.
class TestWidgetPage : public QObject
{
    Q_OBJECT

private slots:
    void pagesOfEveryWidget_data();
    void pagesOfEveryWidget();
    void pageNotShownDrawsNothing();

private:
    // The items drawn inside the widgets of a page, beside the widgets
    // themselves.
    static int drawnItems(const CComposite& page);
    static QImage shownPage(DesktopView& view);
    static void keep(const QImage& picture, const QString& name, const QSize& size);
};

int TestWidgetPage::drawnItems(const CComposite& page)
{
    int drawn = 0;
    for (int i = 0; i < page.childCount(); ++i) {
        for (const QPointer<CControlWidget>& pWidget : page.childAt(i)->widgets()) {
            auto* pItem = qobject_cast<QQuickItem*>(pWidget ? pWidget->qmlItem() : nullptr);
            if (pItem)
                drawn += int(pItem->childItems().size()) - 1;
        }
    }
    return drawn;
}

// The page once it stops changing: a meter's scale is painted a frame
// after the meter first shows.
QImage TestWidgetPage::shownPage(DesktopView& view)
{
    QImage last;
    QImage picture;
    const bool steady = QTest::qWaitFor([&] {
        view.settle();
        last = std::exchange(picture, view.view()->grabWindow());
        return !picture.isNull() && picture == last;
    });
    return steady ? picture : QImage();
}

void TestWidgetPage::keep(const QImage& picture, const QString& name, const QSize& size)
{
    const QString folder = qEnvironmentVariable("SRA_GRAB_DIR");
    if (folder.isEmpty())
        return;
    QVERIFY(picture.save(
        QStringLiteral("%1/widget-page-%2-%3x%4.png").arg(folder, name).arg(size.width()).arg(size.height())));
}

void TestWidgetPage::pagesOfEveryWidget_data()
{
    QTest::addColumn<QSize>("size");
    for (const auto& [name, size] : LayoutCheck::canvasSizes())
        QTest::newRow(name) << size;
}

void TestWidgetPage::pagesOfEveryWidget()
{
    QFETCH(QSize, size);
    sra::test::ScriptedPrompts prompts;
    {
        DesktopView view(size);
        MModel* pModel = view.model();
        QVERIFY(pModel->openFile(everyWidgetPanel));
        QVERIFY(pModel->showSceneAt(0));
        QCOMPARE(prompts.shown.size(), 0);

        const QImage first = shownPage(view);
        QVERIFY(!first.isNull());
        LayoutCheck check(QRectF(QPointF(0, 0), view.view()->size()));
        check.checkItems(view.canvas());
        QVERIFY2(check.otherFaults().isEmpty(), qPrintable(LayoutCheck::report(check.otherFaults())));
        keep(first, QStringLiteral("every"), size);

        QVERIFY(pModel->showPage(1));
        const QImage second = shownPage(view);
        QVERIFY(second != first);
        keep(second, QStringLiteral("other"), size);

        QVERIFY(pModel->showPage(0));
        const QImage back = shownPage(view);
        keep(back, QStringLiteral("back"), size);
        QCOMPARE(back, first);
        pModel->closeProject();
    }
    sra::test::runDeferredDeletes();
}

// Opening makes only what holds each widget's state; a page draws its
// widgets the first time it shows, and keeps them.
void TestWidgetPage::pageNotShownDrawsNothing()
{
    sra::test::ScriptedPrompts prompts;
    {
        DesktopView view;
        MModel* pModel = view.model();
        QVERIFY(pModel->openFile(everyWidgetPanel));
        QVERIFY(pModel->showSceneAt(0));
        const auto* pScene = qobject_cast<const CComposite*>(pModel->panelRoot()->childAt(0));
        QVERIFY(pScene && pScene->childCount() == 2);
        const auto* pFirst = qobject_cast<const CComposite*>(pScene->childAt(0));
        const auto* pOther = qobject_cast<const CComposite*>(pScene->childAt(1));
        QVERIFY(pFirst && pOther);
        QVERIFY(drawnItems(*pFirst) > 0);
        QCOMPARE(drawnItems(*pOther), 0);

        QVERIFY(pModel->showPage(1));
        const int otherDrawn = drawnItems(*pOther);
        QVERIFY(otherDrawn > 0);
        QVERIFY(pModel->showPage(0));
        QCOMPARE(drawnItems(*pOther), otherDrawn);
        pModel->closeProject();
    }
    sra::test::runDeferredDeletes();
}

SRA_TEST_MAIN(TestWidgetPage)
#include "tst_widgetpage.moc"
