/*
 * Qt Test cases that draw real widgets in a shown QQuickView over a model with the "Light" skin,
 * then measure what was drawn. control makes a CControl owned by m_controls, tied to the shared
 * m_node and to the current model. widget then creates a widget for it through the harness, feeds
 * it keys, and records the rectangle its x, y, width and height keys give in m_placed. The harness
 * and model must exist before these helpers are called: showView makes both, and panelOfWidgets
 * makes them itself. The tests wait for a swapped frame before reading sizes, and clear the
 * controls and then the harness at the end.
 */
#include "CControl.h"
#include "HNode.h"
#include "LayoutCheck.h"
#include "MModelServices.h"
#include "SkinnedModel.h"
#include "TestEnvironment.h"
#include "WButton.h"
#include "WLabel.h"
#include "WPanelLink.h"
#include "WSlider.h"
#include "WidgetHarness.h"

#include <QQuickView>
#include <QSignalSpy>

#include <memory>

using sra::test::LayoutCheck;
using sra::test::SkinnedModel;
using sra::test::WidgetHarness;

namespace {

using Keys = QList<std::pair<QString, QString>>;

// Items of that name drawn below the given one, repeated ones included.
QList<QQuickItem*> itemsNamed(QQuickItem* pFrom, const QString& name)
{
    // Depth-first, with a parent listed before its descendants.
    QList<QQuickItem*> found;
    for (QQuickItem* pChild : pFrom->childItems()) {
        if (pChild->objectName() == name)
            found << pChild;
        // The recursion runs for every child, matched or not, so matches nested inside a match are
        // found too.
        found << itemsNamed(pChild, name);
    }
    return found;
}

} // namespace

// Lets Keys be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Keys)

// The fader, button and label files drawn together as a panel of the
// usual size shows them: every image they name loads, every widget lies
// where the panel file put it. With SRA_GRAB_DIR set the panel is also
// saved as "widgets.png" there, for a look at it.
class TestWidgetLook : public QObject
{
    Q_OBJECT

private slots:
    void panelOfWidgets();
    void textsFitTheirItems_data();
    void textsFitTheirItems();
    void meterNumbersItsScaleEnds_data();
    void meterNumbersItsScaleEnds();
    void levelButtonsKeepTheirRowsApart_data();
    void levelButtonsKeepTheirRowsApart();

private:
    // A fresh harness with the light skin, its view shown at that size.
    QQuickView* showView(const QSize& size);
    // The control is owned by m_controls and lives until the test clears it. It uses m_pModel, so
    // the model must already exist.
    CControl* control(const QString& name, const QString& type);
    // Keys are applied in their list order; the x, y, width and height among them also set the
    // rectangle recorded in m_placed.
    WWidget* widget(CControl* pControl, const QString& type, const Keys& keys);
    // Every widget made, with the rectangle its keys gave it.
    bool placedAsTheirKeysSay() const;

    // Each test makes its own harness, either through showView or directly, and resets it at the
    // end.
    std::unique_ptr<WidgetHarness> m_pHarness;
    std::unique_ptr<SkinnedModel> m_pModel;
    // Chassis of every control made here. panelOfWidgets sets its label before adding the label
    // whose text holds "*LABEL*".
    HNode m_node;
    // Held by unique_ptr, so the pointers handed out stay valid while the vector grows.
    std::vector<std::unique_ptr<CControl>> m_controls;
    // Each widget made, with its expected rectangle in root-item coordinates.
    QList<std::pair<WWidget*, QRectF>> m_placed;
};

QQuickView* TestWidgetLook::showView(const QSize& size)
{
    // Assigning replaces, and so destroys, any harness and model left from an earlier call.
    m_pHarness = std::make_unique<WidgetHarness>();
    m_pModel = std::make_unique<SkinnedModel>(QStringLiteral("Light"));
    QQuickView* pView = m_pHarness->view();
    pView->resize(size);
    pView->show();
    // nullptr when the window is never exposed; callers QVERIFY the result.
    return QTest::qWaitForWindowExposed(pView) ? pView : nullptr;
}

CControl* TestWidgetLook::control(const QString& name, const QString& type)
{
    m_controls.push_back(std::make_unique<CControl>());
    CControl* pControl = m_controls.back().get();
    pControl->setName(name);
    pControl->setType(type);
    // The control is attached to the shared node.
    pControl->setChassis(&m_node);
    pControl->setModel(m_pModel.get());
    return pControl;
}

WWidget* TestWidgetLook::widget(CControl* pControl, const QString& type, const Keys& keys)
{
    WWidget* pWidget = m_pHarness->create(type, pControl);
    // Starts as a null rectangle at 0,0, so a missing key leaves its value at 0. moveLeft keeps
    // the width and setWidth keeps the left, so the order of the keys does not matter: x 40, y 40,
    // width 90, height 340 give (40, 40, 90, 340) either way.
    QRectF rect;
    for (const auto& [name, value] : keys) {
        // The result is not checked; a key the widget rejects still counts toward the rectangle if
        // it is a geometry key.
        pWidget->parseWidgetProperty(name, value);
        if (name == QLatin1String("x"))
            rect.moveLeft(value.toDouble());
        else if (name == QLatin1String("y"))
            rect.moveTop(value.toDouble());
        else if (name == QLatin1String("width"))
            rect.setWidth(value.toDouble());
        else if (name == QLatin1String("height"))
            rect.setHeight(value.toDouble());
    }
    // Shown explicitly, since placedAsTheirKeysSay fails on any hidden item.
    pWidget->setItemVisible(true);
    m_placed.append({ pWidget, rect });
    return pWidget;
}

bool TestWidgetLook::placedAsTheirKeysSay() const
{
    // Stops at the first widget whose item is missing, hidden or misplaced.
    for (const auto& [pWidget, rect] : m_placed) {
        const auto* pItem = qobject_cast<const QQuickItem*>(pWidget->qmlItem());
        if (!pItem || !pItem->isVisible())
            return false;
        // The item's own rectangle is mapped into root-item coordinates, so any offset or scale
        // from its parents counts.
        const QRectF shown = pItem->mapRectToItem(m_pHarness->rootItem(), QRectF(0, 0, pItem->width(), pItem->height()));
        if (shown != rect) {
            // Logs the widget type with both rectangles before failing.
            qWarning() << pWidget->type() << "lies at" << shown << "not at" << rect;
            return false;
        }
    }
    return true;
}

void TestWidgetLook::panelOfWidgets()
{
    // Set up as showView does, but at the full 1280 by 800 panel size.
    m_pHarness = std::make_unique<WidgetHarness>();
    m_pModel = std::make_unique<SkinnedModel>(QStringLiteral("Light"));
    m_node.setLabel(QStringLiteral("Hall Level"));
    QQuickView* pView = m_pHarness->view();
    pView->resize(1280, 800);
    pView->show();
    QVERIFY(QTest::qWaitForWindowExposed(pView));
    // The root item is given the view's size, so the keys' coordinates are panel coordinates.
    m_pHarness->rootItem()->setSize(QSizeF(1280, 800));

    // Three faders: a level, a tone control, one at its bottom.
    const struct
    {
        const char* name;
        double value;
        double minimum;
        double maximum;
    } faders[] = { { "Program", -12, -120, 20 }, { "Bass", 4, -12, 12 }, { "Paging", -60, -60, 0 } };
    // Faders start at x 40 and step by 130: 40, 170 and 300.
    int x = 40;
    for (const auto& fader : faders) {
        CControl* pControl = control(fader.name, "Slider");
        WWidget* pFader = widget(pControl, "slider", { { "x", QString::number(x) }, { "y", "40" },
                                                        { "width", "90" }, { "height", "340" } });
        pFader->setQmlProperty("minimumValue", fader.minimum);
        pFader->setQmlProperty("maximumValue", fader.maximum);
        // Bipolar only when the range is symmetric: Bass (-12 to 12) is, while Program (-120 to
        // 20) and Paging (-60 to 0) are not.
        pFader->setQmlProperty("bipolar", -fader.maximum == fader.minimum);
        // The value is set after its range, so each value already lies inside the range it is
        // checked against.
        pFader->setQmlProperty("value", fader.value);
        // The caption is 15 px left of the fader and 30 px wider, so both share the centre x + 45.
        // For x 40, that is 25 to 145 around 40 to 130.
        widget(pControl, "label", { { "x", QString::number(x - 15) }, { "y", "390" }, { "width", "120" },
                                    { "height", "30" }, { "align", "center" }, { "text", fader.name } });
        x += 130;
    }

    // Buttons of every look: texts, the mute images, lamps, the logic
    // block's, the setup menu and the connection lamp.
    const QList<Keys> buttons {
        { { "offtext", "MUTE" }, { "ontext", "MUTED" }, { "hasBorder", "1" } },
        { { "offtext", "MUTE" }, { "ontext", "MUTED" }, { "hasBorder", "1" }, { "checked", "" } },
        { { "offimage", "mute_off" }, { "onimage", "mute_on" } },
        { { "offimage", "mute_off" }, { "onimage", "mute_on" }, { "checked", "" } },
        { { "offtext", "Zone 1" }, { "offimage", "green_led_off" }, { "onimage", "led_on" }, { "hasBorder", "1" } },
        { { "offtext", "Zone 2" }, { "ontext", "Zone 2" }, { "offimage", "green_led_off" }, { "onimage", "led_on" },
          { "hasBorder", "1" }, { "checked", "" } },
        { { "offtext", "Fire" }, { "offimage", "led_off" }, { "onimage", "red_led" }, { "checked", "" } },
        { { "offimage", "set_all" } },
        { { "offimage", "reset_all" } },
        { { "action", "showSetupMenu" }, { "offimage", "setup_button" } },
        { { "action", "showConnectionStatus" }, { "offimage", "connection_indicator_off" },
          { "onimage", "connection_indicator_on" }, { "partialImage", "connection_indicator_partial" } },
    };
    // Buttons fill two columns, at x 480 and 680, in rows 60 px apart from y 40. Button 5 lands at
    // x 680, y 160.
    int row = 0;
    for (const Keys& keys : buttons) {
        CControl* pControl = control(QStringLiteral("Button %1").arg(row), "Button");
        Keys placed { { "x", QString::number(480 + (row % 2) * 200) }, { "y", QString::number(40 + (row / 2) * 60) },
                      { "width", "180" }, { "height", "48" } };
        // The geometry keys come first, then the look keys, all in one list.
        WWidget* pButton = widget(pControl, "button", placed + keys);
        for (const auto& [name, value] : keys) {
            // A "checked" key also sets the item's checked property directly, so the on look is
            // drawn.
            if (name == QLatin1String("checked"))
                pButton->setQmlProperty("checked", true);
        }
        ++row;
    }

    // Labels: rich text with the device's name, faces and alignments.
    CControl* pLabels = control("Labels", "Label");
    // The three labels stack at x 900, at y 40, 90 and 140.
    widget(pLabels, "label", { { "x", "900" }, { "y", "40" }, { "width", "340" }, { "height", "40" },
                               { "text", "Room: *LABEL*" }, { "face", "bold" }, { "align", "left" } });
    widget(pLabels, "label", { { "x", "900" }, { "y", "90" }, { "width", "340" }, { "height", "40" },
                               { "text", "<i>Italic</i> and <u>underlined</u>" }, { "align", "right" } });
    widget(pLabels, "label", { { "x", "900" }, { "y", "140" }, { "width", "340" }, { "height", "80" },
                               { "text", "A long caption that wraps onto a second line" }, { "color", "#1D98D5" },
                               { "align", "center" } });

    // Panel links: framed as a button, as plain text and as an image.
    CControl* pLinks = control("Links", "PanelLink");
    // The links sit below the labels, two side by side at y 240 and one at y 300.
    widget(pLinks, "panellink", { { "x", "900" }, { "y", "240" }, { "width", "160" }, { "height", "48" },
                                  { "text", "Lobby" }, { "buttonmode", "Button" }, { "imagevalid", "Text" } });
    widget(pLinks, "panellink", { { "x", "1080" }, { "y", "240" }, { "width", "160" }, { "height", "48" },
                                  { "text", "<u>Back</u>" }, { "imagevalid", "Text" } });
    widget(pLinks, "panellink", { { "x", "900" }, { "y", "300" }, { "width", "160" }, { "height", "60" },
                                  { "imagepath", "../images/skins/Light/arrow_right.png" }, { "imagevalid", "Image" },
                                  { "keepImageInBounds", "1" }, { "hasBorder", "1" } });

    // qWaitFor polls the lambda until it returns true or its default timeout ends; QTRY_VERIFY
    // then checks the result.
    QTRY_VERIFY(QTest::qWaitFor([&] {
        for (QQuickItem* pChild : m_pHarness->rootItem()->childItems()) {
            // findChildren searches all descendants, so images nested inside a widget are found.
            const QList<QObject*> images = pChild->findChildren<QObject*>("buttonImage")
                    + pChild->findChildren<QObject*>("linkImage");
            for (QObject* pImage : images) {
                // Status 1 is Image.Ready in Qt Quick. Only visible images must have loaded;
                // hidden ones are skipped.
                if (pImage->property("visible").toBool() && pImage->property("status").toInt() != 1)
                    return false;
            }
        }
        return true;
    }));
    // 3 faders with a caption each, 11 buttons, 3 labels and 3 links: 23 widgets.
    QCOMPARE(m_placed.size(), 3 * 2 + 11 + 3 + 3);
    QVERIFY(placedAsTheirKeysSay());
    // Grabbed after all images have loaded, so the picture shows them.
    const QImage picture = pView->grabWindow();
    QVERIFY(!picture.isNull());
    // Saved only when SRA_GRAB_DIR is set; the save itself must succeed.
    if (qEnvironmentVariableIsSet("SRA_GRAB_DIR"))
        QVERIFY(picture.save(qEnvironmentVariable("SRA_GRAB_DIR") + "/widgets.png"));
    // m_placed is cleared here before the harness goes, so no later check sees these widgets.
    m_placed.clear();
    m_controls.clear();
    m_pHarness.reset();
}

// Widgets at the sizes a 6 in canvas gives them: the texts they size from
// their item shrink to fit it and stay inside it, beside the button's image;
// only a text that cannot fit at the legible minimum is elided. The widths
// leave room for the wider sans-serif fonts a machine may put in place of
// Helvetica.
void TestWidgetLook::textsFitTheirItems_data()
{
    // shown holds item properties set directly before drawing. elided lists the texts that must be
    // truncated; every other visible text must not be.
    QTest::addColumn<QString>("type");
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QVariantMap>("shown");
    QTest::addColumn<QStringList>("elided");
    // The owning control's type when it is not the widget's own (a label
    // under a fader is its caption).
    QTest::addColumn<QString>("controlType");

    // Shared by the two mute rows, which differ only in the checked state.
    const Keys mute { { "width", "99" }, { "height", "40" }, { "ontext", "MUTED" }, { "offtext", "MUTE" },
                      { "onimage", "mute_on" }, { "offimage", "mute_off" }, { "imagesize", "0.8" },
                      { "hasBorder", "1" } };
    // checked true draws the on text "MUTED" beside the on image.
    QTest::newRow("muted button") << "button" << mute << QVariantMap { { "checked", true } } << QStringList() << QString();
    QTest::newRow("mute button") << "button" << mute << QVariantMap() << QStringList() << QString();
    QTest::newRow("text button") << "button"
                                 << Keys { { "width", "60" }, { "height", "40" }, { "offtext", "Conference" } }
                                 << QVariantMap() << QStringList() << QString();
    QTest::newRow("meter caption") << "meter"
                                   << Keys { { "width", "48" }, { "height", "281" }, { "text", "Wireless" } }
                                   << QVariantMap() << QStringList() << QString();
    // At width 16, both "Handheld" and "dBFS" must be elided.
    QTest::newRow("narrow meter") << "meter"
                                  << Keys { { "width", "16" }, { "height", "281" }, { "text", "Handheld" } }
                                  << QVariantMap() << QStringList { "Handheld", "dBFS" } << QString();
    // Too long for one line at the minimum size: two lines, broken between
    // its words, their height taken from the gauge or the picture.
    QTest::newRow("two-line meter caption")
        << "meter" << Keys { { "width", "56" }, { "height", "200" }, { "text", "Wireless Microphone" } }
        << QVariantMap() << QStringList() << QString();
    QTest::newRow("two-line meter image caption")
        << "meterimage" << Keys { { "width", "56" }, { "height", "90" }, { "text", "Wireless Microphone" } }
        << QVariantMap() << QStringList() << QString();
    // The droplist's current text is set on the item, not through a key.
    QTest::newRow("chosen preset") << "droplist" << Keys { { "width", "92" }, { "height", "36" } }
                                   << QVariantMap { { "currentText", "Morning" } } << QStringList() << QString();
    QTest::newRow("short meter") << "meter"
                                 << Keys { { "width", "30" }, { "height", "150" }, { "text", "Lobby" } }
                                 << QVariantMap() << QStringList() << QString();
    // The caption belongs to a "Slider" control, as a fader's caption does.
    QTest::newRow("fader caption") << "label"
                                   << Keys { { "width", "90" }, { "height", "14" }, { "text", "Program Level" } }
                                   << QVariantMap() << QStringList() << QStringLiteral("Slider");
    // The same caption as the row above, but at width 40 instead of 90, so only here is it elided.
    QTest::newRow("narrow fader caption") << "label"
                                          << Keys { { "width", "40" }, { "height", "14" },
                                                    { "text", "Program Level" } }
                                          << QVariantMap() << QStringList { "Program Level" }
                                          << QStringLiteral("Slider");
    // Too long for one line at the minimum size: two lines, broken between
    // its words.
    QTest::newRow("two-line fader caption") << "label"
                                            << Keys { { "width", "64" }, { "height", "34" },
                                                      { "text", "Wireless Microphone" } }
                                            << QVariantMap() << QStringList() << QStringLiteral("Slider");
    // At height 20 instead of 34, two lines no longer fit, so the caption is elided.
    QTest::newRow("fader caption too low for two lines") << "label"
                                                         << Keys { { "width", "64" }, { "height", "20" },
                                                                   { "text", "Wireless Microphone" } }
                                                         << QVariantMap() << QStringList { "Wireless Microphone" }
                                                         << QStringLiteral("Slider");
    QTest::newRow("rich caption") << "label"
                                  << Keys { { "width", "100" }, { "height", "14" }, { "text", "Program Level" },
                                            { "face", "italic" } }
                                  << QVariantMap() << QStringList() << QStringLiteral("Slider");
    // The link's text is rich text with an underline.
    QTest::newRow("link to a page") << "panellink"
                                    << Keys { { "width", "60" }, { "height", "16" }, { "text", "<u>Lobby</u>" },
                                              { "imagevalid", "Text" } }
                                    << QVariantMap() << QStringList() << QString();
    QTest::newRow("page title") << "label"
                                << Keys { { "width", "130" }, { "height", "14" },
                                          { "text", "Background Music" }, { "face", "bold" } }
                                << QVariantMap() << QStringList() << QString();
}

void TestWidgetLook::textsFitTheirItems()
{
    QFETCH(QString, type);
    QFETCH(Keys, keys);
    QFETCH(QVariantMap, shown);
    QFETCH(QStringList, elided);
    QFETCH(QString, controlType);
    // The canvas size these rows are set for.
    QQuickView* pView = showView(QSize(282, 502));
    QVERIFY(pView);

    // Every widget is placed at 10,10; the control type falls back to the widget type when the row
    // gives none.
    WWidget* pWidget = widget(control("Fitted", controlType.isEmpty() ? type : controlType), type,
                              Keys { { "x", "10" }, { "y", "10" } } + keys);
    auto* pItem = qobject_cast<QQuickItem*>(pWidget->qmlItem());
    // The row's shown properties are set by name on the item itself.
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        pItem->setProperty(qPrintable(it.key()), it.value());
    // The spy is made before update, so the frame cannot be missed. Sizes are read only after a
    // frame has been drawn.
    QSignalSpy frames(pView, &QQuickWindow::frameSwapped);
    pView->update();
    QVERIFY(frames.wait());

    // The item's own coordinates, against which each text is measured.
    const QRectF itemRect(0, 0, pItem->width(), pItem->height());
    QStringList texts;
    // Only visible text items with non-empty text are checked.
    for (QQuickItem* pText : pItem->findChildren<QQuickItem*>()) {
        const QString text = pText->property("text").toString();
        if (!pText->inherits("QQuickText") || !pText->isVisible() || text.isEmpty())
            continue;
        texts << text;
        // truncated must match the row's list: in "narrow fader caption", "Program Level" must be
        // truncated, and no other text may be.
        QCOMPARE(pText->property("truncated").toBool(), elided.contains(text));
        const QRectF drawn = pText->mapRectToItem(pItem, pText->boundingRect());
        // Up to half a pixel is allowed past the right edge.
        QVERIFY2(drawn.left() >= itemRect.left() && drawn.right() <= itemRect.right() + 0.5,
                 qPrintable(QStringLiteral("%1 drawn from %2 to %3").arg(text).arg(drawn.left()).arg(drawn.right())));
        // Its lines in the height they were given: a row shorter than one legible line makes room for it.
        const QRectF row = pText->mapRectToItem(pItem, QRectF(0, 0, pText->width(), pText->height()));
        // A 1 px slack on the content height, and half a pixel at the bottom edge.
        QVERIFY2(pText->property("contentHeight").toReal() <= row.height() + 1.0 && row.top() >= itemRect.top()
                     && row.bottom() <= itemRect.bottom() + 0.5,
                 qPrintable(QStringLiteral("%1 needs %2 px in a row of %3 from %4 to %5")
                                .arg(text)
                                .arg(pText->property("contentHeight").toReal())
                                .arg(row.height())
                                .arg(row.top())
                                .arg(row.bottom())));
        // Beside the button's image, not over it.
        const auto* pImage = pItem->findChild<QQuickItem*>("buttonImage");
        // When a visible button image exists, the text's right edge may not pass the image's x,
        // give or take half a pixel.
        if (pImage && pImage->isVisible())
            QVERIFY(drawn.right() <= pImage->x() + 0.5);
    }
    // At least one text must have been checked, so a widget that draws no text fails.
    QVERIFY(!texts.isEmpty());
    m_controls.clear();
    m_pHarness.reset();
}

// A meter with the room numbers its scale at both ends, and between them
// as many ticks as do not crowd one another, counted down from the top end
// in steps of 6 dB; one too narrow or too short for both ends keeps the top
// alone. No number is drawn under the legible minimum, and every number
// lies inside the meter.
void TestWidgetLook::meterNumbersItsScaleEnds_data()
{
    // minimum is the meter's low end in dB. atLeast is the fewest scale numbers to be drawn.
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<bool>("bothEnds");
    QTest::addColumn<int>("atLeast");
    QTest::newRow("narrow meter on a small screen") << QSizeF(27, 158) << -60 << true << 2;
    QTest::newRow("meter of a landscape page") << QSizeF(39, 103) << -60 << true << 2;
    QTest::newRow("tall meter") << QSizeF(52, 300) << -60 << true << 6;
    // At width 16, no number need be drawn.
    QTest::newRow("too narrow") << QSizeF(16, 281) << -60 << false << 0;
    // At 30 px high, the top number alone is enough.
    QTest::newRow("too short") << QSizeF(40, 30) << -60 << false << 1;
    // From 0 to -50, the numbers between the ends are multiples of 6 such as -6 and -48; -50
    // itself is allowed as the end.
    QTest::newRow("range not a multiple of 6 dB") << QSizeF(52, 300) << -50 << true << 6;
    // From 0 to -10, at least two numbers must be drawn, the two ends among them.
    QTest::newRow("short range not a multiple of 6 dB") << QSizeF(40, 60) << -10 << true << 2;
    // A range from a damaged panel: drawn at once, its ticks no closer than
    // the pixels can show.
    QTest::newRow("range of two billion dB") << QSizeF(52, 300) << -2000000000 << false << 1;
}

void TestWidgetLook::meterNumbersItsScaleEnds()
{
    QFETCH(QSizeF, size);
    QFETCH(int, minimum);
    QFETCH(bool, bothEnds);
    QFETCH(int, atLeast);
    // The view is big enough for the tallest row.
    QQuickView* pView = showView(QSize(200, 340));
    QVERIFY(pView);
    WWidget* pMeter = widget(control("Program", "Meter"), "meter",
                             { { "x", "10" }, { "y", "10" }, { "width", QString::number(size.width()) },
                               { "height", QString::number(size.height()) }, { "minimum", QString::number(minimum) } });
    QSignalSpy frames(pView, &QQuickWindow::frameSwapped);
    pView->update();
    QVERIFY(frames.wait());

    auto* pItem = qobject_cast<QQuickItem*>(pMeter->qmlItem());
    QStringList numbers;
    // The legible minimum comes from the harness bridge's minimumTextSize property.
    const qreal legible = m_pHarness->bridge()->property("minimumTextSize").toReal();
    const QRectF meterRect(0, 0, pItem->width(), pItem->height());
    // itemsNamed is used because scale numbers may be nested at any depth.
    for (QQuickItem* pNumber : itemsNamed(pItem, QStringLiteral("scaleNumber"))) {
        numbers << pNumber->property("text").toString();
        // A number's pixel size must never be below the legible minimum.
        QVERIFY(pNumber->property("font").value<QFont>().pixelSize() >= legible);
        // The number's own rectangle, mapped into meter coordinates.
        const QRectF drawn = pNumber->mapRectToItem(pItem, QRectF(pNumber->x() - pNumber->x(), 0,
                                                                  pNumber->width(), pNumber->height()));
        // The text must fit its item with half a pixel to spare. Its rectangle, shrunk by 1 px at
        // top and bottom, must lie inside the meter.
        QVERIFY2(pNumber->property("contentWidth").toReal() <= pNumber->width() + 0.5
                     && meterRect.contains(drawn.adjusted(0, 1, 0, -1)),
                 qPrintable(pNumber->property("text").toString()));
    }
    // Both ends count only as a pair: for -60, the texts "0" and "-60" must both appear exactly
    // when bothEnds is true.
    QCOMPARE(numbers.contains("0") && numbers.contains(QString::number(minimum)), bothEnds);
    // The numbers found are the failure message.
    QVERIFY2(numbers.size() >= atLeast, qPrintable(numbers.join(' ')));
    // Between the ends, only the ticks counted down from the top.
    for (const QString& number : numbers)
        QVERIFY2(number == QString::number(minimum) || number.toInt() % 6 == 0, qPrintable(numbers.join(' ')));
    m_controls.clear();
    m_pHarness.reset();
}

// Level buttons at the sizes small screens give them: caption, value and
// the two buttons each keep to their own room, their texts whole and
// legible; the buttons take what the texts leave. With room to spare the
// buttons keep their full size.
void TestWidgetLook::levelButtonsKeepTheirRowsApart_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<bool>("fullButtons");
    // Sizes a small screen gives the widget at 72 and 96 dpi.
    QTest::newRow("72 dpi") << QSizeF(40, 48) << false;
    QTest::newRow("96 dpi") << QSizeF(54, 64) << false;
    QTest::newRow("room to spare") << QSizeF(90, 200) << true;
}

void TestWidgetLook::levelButtonsKeepTheirRowsApart()
{
    QFETCH(QSizeF, size);
    QFETCH(bool, fullButtons);
    QQuickView* pView = showView(QSize(282, 502));
    QVERIFY(pView);
    WWidget* pButtons = widget(control("Paging", "LevelButtons"), "levelbutton",
                               { { "x", "10" }, { "y", "10" }, { "width", QString::number(size.width()) },
                                 { "height", QString::number(size.height()) } });
    auto* pItem = qobject_cast<QQuickItem*>(pButtons->qmlItem());
    // Caption and value are set on the item directly, after the keys.
    pItem->setProperty("text", QStringLiteral("Paging"));
    pItem->setProperty("valueText", QStringLiteral("0.0"));
    QSignalSpy frames(pView, &QQuickWindow::frameSwapped);
    pView->update();
    QVERIFY(frames.wait());

    // value(0) gives null when nothing has that name, which the QVERIFY below catches.
    QQuickItem* pCaption = itemsNamed(pItem, QStringLiteral("levelCaption")).value(0);
    QQuickItem* pValue = itemsNamed(pItem, QStringLiteral("valueLine")).value(0);
    QQuickItem* pMinus = itemsNamed(pItem, QStringLiteral("minusButton")).value(0);
    QQuickItem* pPlus = itemsNamed(pItem, QStringLiteral("plusButton")).value(0);
    QVERIFY(pCaption && pValue && pMinus && pPlus);
    // The check is bounded by the widget's rectangle in scene coordinates.
    LayoutCheck check(pItem->mapRectToScene(QRectF(0, 0, pItem->width(), pItem->height())));
    check.checkItems(pItem);
    // None of the caption, value line and two buttons may overlap another.
    check.checkNoOverlap({ pCaption, pValue, pMinus, pPlus }, QStringLiteral("the level buttons"));
    // The report lists every fault found.
    QVERIFY2(check.faults().isEmpty(), qPrintable(LayoutCheck::report(check.faults())));
    if (fullButtons)
        QCOMPARE(pPlus->height(), qMin(size.width() * 0.42, size.height() * 0.45));
    m_controls.clear();
    m_pHarness.reset();
}

// The test class is declared in this .cpp, so its moc output is included just below.
SRA_TEST_MAIN(TestWidgetLook)
#include "tst_widgetlook.moc"
