/*
 * Places a bar meter, an image meter, level buttons and a slider linked to a text edit in one
 * white window, gives each channel a value, grabs the window and checks the drawn colours and
 * texts. The helpers find QML child items by object name and map their rectangles to scene
 * coordinates so the grabbed image can be sampled at them. closeTo rejects an invalid colour, so a
 * part that is missing, hidden or has no height fails its check.
 */
#include "MeterChannel.h"
#include "TestEnvironment.h"
#include "WLevelButtons.h"
#include "WMeter.h"
#include "WMeterImage.h"
#include "WTextEdit.h"
#include "WidgetHarness.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

using sra::test::MeterChannel;
using sra::test::WidgetHarness;
using sra::test::audioCard;

namespace {

// The colour drawn at the centre of the named part of the widget's item.
QColor colourAt(const QImage& shot, WWidget* pWidget, const char* part, double fromTop = 0.5)
{
    // Returns an invalid QColor when the item or part is missing, hidden or of zero height.
    auto* pItem = qobject_cast<QQuickItem*>(pWidget->qmlItem());
    auto* pPart = pItem ? pItem->findChild<QQuickItem*>(part) : nullptr;
    if (!pPart || !pPart->isVisible() || pPart->height() <= 0)
        return QColor();
    const QRectF area = pPart->mapRectToScene(QRectF(0, 0, pPart->width(), pPart->height()));
    // fromTop is a fraction of the part's height: a part at scene y 100 and 40 high is sampled at
    // y 120 when fromTop is 0.5.
    return shot.pixelColor(int(area.center().x()), int(area.top() + area.height() * fromTop));
}

// Whether the scale beside the bar has been painted: its numbers and ticks
// leave dark pixels.
bool scalePainted(QQuickWindow* pWindow, WWidget* pMeter)
{
    // Gives false while the "scale" child does not exist yet, so the QTRY caller keeps waiting.
    auto* pScale = qobject_cast<QQuickItem*>(pMeter->qmlItem())->findChild<QQuickItem*>("scale");
    if (!pScale)
        return false;
    const QImage shot = pWindow->grabWindow();
    const QRect area = pScale->mapRectToScene(QRectF(0, 0, pScale->width(), pScale->height())).toRect();
    int dark = 0;
    // Counts pixels with a grey value below 128 over the scale's scene rectangle, both edges
    // included; more than 100 counts as painted.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(shot.pixel(x, y)) < 128 ? 1 : 0;
    }
    return dark > 100;
}

bool closeTo(const QColor& actual, const char* expected)
{
    const QColor want(expected);
    // Each channel must be within 7 of the expected value, e.g. a red of 0x21 (33) accepts 26 to
    // 40.
    return actual.isValid() && std::abs(actual.red() - want.red()) < 8 && std::abs(actual.green() - want.green()) < 8
        && std::abs(actual.blue() - want.blue()) < 8;
}

} // namespace

// The meters, level buttons and value text drawn in a window: what the
// widgets write is what the items show.
class TestMeterPanel : public QObject
{
    Q_OBJECT

private slots:
    void panelShowsTheLevels();
};

void TestMeterPanel::panelShowsTheLevels()
{
    WidgetHarness harness;
    QQuickWindow* pWindow = harness.rootItem()->window();
    QVERIFY(pWindow);
    pWindow->resize(560, 400);
    // A white background keeps the dark-pixel count of scalePainted to the scale's own marks.
    pWindow->setColor(Qt::white);

    MeterChannel meterChannel("ZPD-1200", audioCard(4));
    auto* pMeter = qobject_cast<WMeter*>(harness.create("meter", &meterChannel.control));
    QVERIFY(pMeter);
    pMeter->setItemRect(QRectF(20, 20, 120, 360));
    QVERIFY(pMeter->parseWidgetProperty("text", "*LABEL*"));
    // The marker at -12 is sampled below against its own colour.
    QVERIFY(pMeter->parseWidgetProperty("markerLevelPoint", "-12"));
    meterChannel.bind(pMeter, nullptr);

    auto* pImage = qobject_cast<WMeterImage*>(harness.create("meterimage", &meterChannel.control));
    QVERIFY(pImage);
    pImage->setItemRect(QRectF(160, 20, 80, 200));
    QVERIFY(pImage->parseWidgetProperty("text", "Out 4"));
    meterChannel.bind(pImage, nullptr);
    // Meter and image share this channel, so the one reply of -3 drives both.
    meterChannel.transform.setReplyText("-3");

    MeterChannel levelChannel("ZPD-1200", audioCard(1));
    CAttributes& attributes = levelChannel.control.attributes();
    // With a maximum of 128 in percent, the reply of 64 below is shown as "50%": 64 / 128.
    attributes.setAttribute("range", "maximum", "128");
    attributes.setAttribute("range", "units", "pct");
    auto* pButtons = qobject_cast<WLevelButtons*>(harness.create("levelbutton", &levelChannel.control));
    QVERIFY(pButtons);
    pButtons->setItemRect(QRectF(260, 20, 140, 170));
    QVERIFY(pButtons->parseWidgetProperty("text", "*LABEL* Mix"));
    QVERIFY(pButtons->parseWidgetProperty("hasBorder", "1"));
    levelChannel.bind(pButtons, nullptr);
    levelChannel.transform.setReplyText("64");

    MeterChannel faderChannel("ZPD-1200", audioCard(2));
    faderChannel.control.attributes().setAttribute("range", "units", "pct");
    faderChannel.transform.configure();
    WWidget* pFader = harness.create("slider", &faderChannel.control);
    auto* pText = qobject_cast<WTextEdit*>(harness.create("textedit", &faderChannel.control));
    QVERIFY(pFader && pText);
    pFader->setItemRect(QRectF(430, 20, 80, 300));
    pText->setItemRect(QRectF(430, 330, 80, 40));
    // Fader and text are linked both ways; the text takes the fader's transform, and linkValue
    // copies the fader's display value of 50 into it as "50%".
    pText->setLinkedWidget(pFader);
    pFader->setLinkedWidget(pText);
    faderChannel.bind(pFader, nullptr);
    pText->setTransform(&faderChannel.transform);
    faderChannel.transform.setDisplayValue(50);
    pText->linkValue(pFader);

    pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(pWindow));
    // The scale may be painted some frames after the window is exposed, so the test waits for it
    // before taking the shot it checks.
    QTRY_VERIFY(scalePainted(pWindow, pMeter));
    const QImage shot = pWindow->grabWindow();
    QVERIFY(!shot.isNull());
    // Saves the shot only when SRA_SHOT_DIR is set.
    const QByteArray folder = qgetenv("SRA_SHOT_DIR");
    if (!folder.isEmpty())
        shot.save(QString::fromLocal8Bit(folder) + "/meter-panel.png");

    // −3 dB: green, yellow and orange segments over the unlit rest, the peak
    // just below the level and the marker at −12 dB.
    QVERIFY(closeTo(colourAt(shot, pMeter, "segment1"), "#21f321"));
    QVERIFY(closeTo(colourAt(shot, pMeter, "segment2"), "#fff780"));
    QVERIFY(closeTo(colourAt(shot, pMeter, "segment3"), "#ff8000"));
    QVERIFY(closeTo(colourAt(shot, pMeter, "peak"), "#231F20"));
    QVERIFY(closeTo(colourAt(shot, pMeter, "marker"), "#1D98D5"));
    // Samples 2 pixels below the top of the bar that holds the segments, a part that a -3 level
    // leaves unlit.
    auto* pSegment3 = qobject_cast<QQuickItem*>(pMeter->qmlItem())->findChild<QQuickItem*>("segment3");
    auto* pBar = pSegment3->parentItem();
    QVERIFY(closeTo(shot.pixelColor(int(pBar->mapToScene(QPointF(pBar->width() / 2, 2)).x()),
                                    int(pBar->mapToScene(QPointF(pBar->width() / 2, 2)).y())),
                    "#C3C3C3"));
    QCOMPARE(pMeter->getItemText(), QString("Analog Out 4"));

    auto* pPicture = qobject_cast<QQuickItem*>(pImage->qmlItem())->findChild<QQuickItem*>("picture");
    QVERIFY(pPicture);
    QCOMPARE(pPicture->property("status").toInt(), 1); // Image.Ready
    QCOMPARE(pButtons->getQmlProperty("valueText").toString(), QString("50%"));
    QCOMPARE(pButtons->getItemText(), QString("Analog Out 1 Mix"));
    QCOMPARE(pText->getItemText(), QString("50%"));
}

SRA_TEST_MAIN(TestMeterPanel)
#include "tst_meterpanel.moc"
