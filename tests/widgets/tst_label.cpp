/*
 * Tests WLabel through the widget harness with its QML item. It checks how the text key replaces
 * *LABEL* with the chassis label, escapes device and room names, and applies face keys in key
 * order. It also checks how align, switch and style keys set QML properties, which keys are
 * refused, and that each key reaches a declared property. The rendering tests check that a redraw
 * brings a new frame and that inline-styled rich text keeps its colour while it shrinks or elides
 * to fit. init builds a fresh WidgetHarness before each test function and cleanup destroys it, so
 * no widget outlives its test.
 */
#include "CControl.h"
#include "FrameWait.h"
#include "HNode.h"
#include "TestEnvironment.h"
#include "WLabel.h"
#include "WidgetHarness.h"

#include <QColor>
#include <QImage>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>

#include <memory>

using sra::test::WidgetHarness;

namespace {

using Keys = QList<std::pair<QString, QString>>;

} // namespace

// Keys is an ordered list of key and value pairs; registering it lets a data row carry it. Order
// matters because a face key given before text is lost.
Q_DECLARE_METATYPE(Keys)

// The label with its real QML file: its keys in file order, the device or
// room name it puts into its rich text, and the keys it leaves alone.
class TestLabel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void text_data();
    void text();
    void withoutControlTheTextStaysAsWritten();
    void alignment_data();
    void alignment();
    void switches_data();
    void switches();
    void styleKeys();
    void keysOfOtherWidgetsAreRefused_data();
    void keysOfOtherWidgetsAreRefused();
    void everyWrittenPropertyIsDeclared();
    void redrawRepaintsTheGivenItem();
    void styledTextKeepsItsStyle_data();
    void styledTextKeepsItsStyle();

private:
    WLabel* createLabel(CControl* pControl);
    // A label or panel link of that text and size, drawn in the shown view.
    WLabel* showText(CControl* pControl, const QString& type, const QString& text, const QSizeF& size,
                     const QString& textScale);

    // This harness is replaced in init and released in cleanup for every test function.
    std::unique_ptr<WidgetHarness> m_pHarness;
};

void TestLabel::init()
{
    m_pHarness = std::make_unique<WidgetHarness>();
}

void TestLabel::cleanup()
{
    m_pHarness.reset();
}

WLabel* TestLabel::createLabel(CControl* pControl)
{
    // create returns a base widget; qobject_cast gives null for any other type, which the callers
    // catch with QVERIFY.
    return qobject_cast<WLabel*>(m_pHarness->create("label", pControl));
}

void TestLabel::text_data()
{
    QTest::addColumn<QString>("controlName");
    QTest::addColumn<QString>("nodeName");
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QString>("shown");

    // Every *LABEL* is replaced by the node label, so "*LABEL* Level" with label "Main DSP"
    // becomes "Main DSP Level".
    QTest::newRow("placeholder") << "Level" << "Main DSP" << Keys { { "text", "*LABEL* Level" } }
                                 << "Main DSP Level";
    QTest::newRow("every placeholder") << "Level" << "Hall" << Keys { { "text", "*LABEL*/*LABEL*" } } << "Hall/Hall";
    QTest::newRow("placeholder is case-sensitive") << "Level" << "Hall" << Keys { { "text", "*label*" } }
                                                   << "*label*";
    QTest::newRow("template markup stays") << "Level" << "Hall" << Keys { { "text", "<b>Main</b>" } }
                                           << "<b>Main</b>";
    // An empty node name leaves the control without a chassis, so the placeholder becomes empty
    // text and "[*LABEL*]" shows "[]".
    QTest::newRow("unbound control") << "Level" << "" << Keys { { "text", "[*LABEL*]" } } << "[]";
    // Face keys only wrap text that is already set. Later faces wrap outside earlier ones, giving
    // <u><i>Hall</i></u>, and the capitalised "Bold" is not recognised.
    QTest::newRow("face before text is lost") << "Level" << "Hall" << Keys { { "face", "bold" }, { "text", "Hall" } }
                                              << "Hall";
    QTest::newRow("bold after text") << "Level" << "Hall" << Keys { { "text", "Hall" }, { "face", "bold" } }
                                     << "<b>Hall</b>";
    QTest::newRow("italic and underline") << "Level" << "Hall"
                                          << Keys { { "text", "Hall" }, { "face", "italic" }, { "face", "underline" } }
                                          << "<u><i>Hall</i></u>";
    QTest::newRow("other face") << "Level" << "Hall" << Keys { { "text", "Hall" }, { "face", "Bold" } } << "Hall";
    // For the control named Room Name, a two-piece name loses its first piece, so "[Proc-Hall A]"
    // shows "[Hall A]". A three-piece name, or any other control name, is kept whole.
    QTest::newRow("room name") << "Room Name" << "[Proc-Hall A]" << Keys { { "text", "*LABEL*" } } << "[Hall A]";
    QTest::newRow("room name of three pieces") << "Room Name" << "[Proc-Hall-A]" << Keys { { "text", "*LABEL*" } }
                                               << "[Proc-Hall-A]";
    QTest::newRow("room split only for Room Name") << "Room" << "[Proc-Hall A]" << Keys { { "text", "*LABEL*" } }
                                                   << "[Proc-Hall A]";
    // A device name is text; only the panel's own template is markup.
    QTest::newRow("device name escaped") << "Level" << "Bass & <Treble>" << Keys { { "text", "<i>*LABEL*</i>" } }
                                         << "<i>Bass &amp; &lt;Treble&gt;</i>";
    // The split happens before escaping: "Proc-" is dropped and the tags left in "<b>Hall</b>" are
    // shown as escaped text.
    QTest::newRow("room name escaped") << "Room Name" << "[Proc-<b>Hall</b>]" << Keys { { "text", "*LABEL*" } }
                                       << "[&lt;b&gt;Hall&lt;/b&gt;]";
}

void TestLabel::text()
{
    QFETCH(QString, controlName);
    QFETCH(QString, nodeName);
    QFETCH(Keys, keys);
    QFETCH(QString, shown);

    HNode node;
    node.setLabel(nodeName);
    CControl control;
    control.setName(controlName);
    // This is what the "unbound control" row relies on: with no node name the chassis is never
    // set.
    if (!nodeName.isEmpty())
        control.setChassis(&node);
    WLabel* pLabel = createLabel(&control);
    QVERIFY(pLabel);
    // Keys are applied in row order, and QVERIFY2 names any key that was refused.
    for (const auto& [name, value] : keys)
        QVERIFY2(pLabel->parseWidgetProperty(name, value), qPrintable(name));

    QCOMPARE(pLabel->getItemText(), shown);
    // Every row expects rich text format, even for plain text.
    QCOMPARE(pLabel->getQmlProperty("textFormat").toString(), QStringLiteral("RichText"));
}

void TestLabel::withoutControlTheTextStaysAsWritten()
{
    WLabel* pLabel = createLabel(nullptr);
    // QTest::ignoreMessage must be registered before the call that logs. Without a control, both
    // the placeholder and the markup are kept exactly as written.
    QTest::ignoreMessage(QtDebugMsg, "Null parent found when processing WLabel");
    QVERIFY(pLabel->parseWidgetProperty("text", "*LABEL* <b>x</b>"));
    QCOMPARE(pLabel->getItemText(), QStringLiteral("*LABEL* <b>x</b>"));
}

void TestLabel::alignment_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("alignment");
    // center and right match in any letter case, while unknown words such as "middle" and the
    // empty value fall back to AlignLeft.
    QTest::newRow("center") << "center" << int(Qt::AlignHCenter);
    QTest::newRow("CENTER") << "CENTER" << int(Qt::AlignHCenter);
    QTest::newRow("right") << "right" << int(Qt::AlignRight);
    QTest::newRow("Right") << "Right" << int(Qt::AlignRight);
    QTest::newRow("left") << "left" << int(Qt::AlignLeft);
    QTest::newRow("middle") << "middle" << int(Qt::AlignLeft);
    QTest::newRow("empty") << "" << int(Qt::AlignLeft);
}

void TestLabel::alignment()
{
    QFETCH(QString, value);
    QFETCH(int, alignment);
    CControl control;
    WLabel* pLabel = createLabel(&control);
    QVERIFY(pLabel->parseWidgetProperty("align", value));
    // Both the label's property and the inner "labelText" child are checked, so the alignment has
    // to reach the drawn text and not just the outer item.
    QCOMPARE(pLabel->getQmlProperty("horizontalAlignment").toInt(), alignment);
    auto* pText = pLabel->qmlItem()->findChild<QObject*>("labelText");
    QVERIFY(pText);
    QCOMPARE(pText->property("horizontalAlignment").toInt(), alignment);
}

void TestLabel::switches_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("on");
    // addRow takes key as a C string for its %s, which is why the pairs hold plain string
    // literals.
    for (const auto& [key, property] : { std::pair { "edit", "enableEdit" }, std::pair { "select", "selEnable" },
                                         std::pair { "autosize", "autoSize" } }) {
        // Only the exact lowercase "true" turns a switch on; "True" and "1" count as off.
        QTest::addRow("%s true", key) << key << property << "true" << true;
        QTest::addRow("%s True", key) << key << property << "True" << false;
        QTest::addRow("%s 1", key) << key << property << "1" << false;
        QTest::addRow("%s false", key) << key << property << "false" << false;
    }
}

void TestLabel::switches()
{
    QFETCH(QString, key);
    QFETCH(QString, property);
    QFETCH(QString, value);
    QFETCH(bool, on);
    CControl control;
    WLabel* pLabel = createLabel(&control);
    // The property is first set to the opposite of the expected result, so a passing row proves
    // the key wrote it rather than a default.
    pLabel->setQmlProperty(property.toLatin1().constData(), !on);
    QVERIFY(pLabel->parseWidgetProperty(key, value));
    QCOMPARE(pLabel->getQmlProperty(property.toLatin1().constData()).toBool(), on);
}

void TestLabel::styleKeys()
{
    CControl control;
    WLabel* pLabel = createLabel(&control);
    QVERIFY(pLabel->parseWidgetProperty("color", "#FF8000"));
    QVERIFY(pLabel->parseWidgetProperty("rotation", "90"));
    QVERIFY(pLabel->parseWidgetProperty("scale", "1.5"));
    QVERIFY(pLabel->parseWidgetProperty("xfract", "0.25"));
    QCOMPARE(pLabel->getQmlProperty("textColor").value<QColor>(), QColor("#FF8000"));
    QCOMPARE(pLabel->getQmlProperty("rotation").toDouble(), 90.0);
    QCOMPARE(pLabel->getQmlProperty("textScale").toDouble(), 1.5);
    // An xfract of 0.25 leaves a width fraction of 0.75, the rest of the item's width.
    QCOMPARE(pLabel->xfract(), 0.25);
    QCOMPARE(pLabel->widthfract(), 0.75);

    // A word that is no colour leaves the colour as it was.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is no colour for textColor"));
    QVERIFY(pLabel->parseWidgetProperty("color", "not a colour"));
    QCOMPARE(pLabel->getQmlProperty("textColor").value<QColor>(), QColor("#FF8000"));
}

// The label takes neither links nor the base's "title".
void TestLabel::keysOfOtherWidgetsAreRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("id") << "id";
    QTest::newRow("link") << "link";
    QTest::newRow("title") << "title";
    // Keys are case-sensitive, so "Text" is refused just like the keys of other widgets.
    QTest::newRow("Text") << "Text";
}

void TestLabel::keysOfOtherWidgetsAreRefused()
{
    QFETCH(QString, key);
    CControl control;
    WLabel* pLabel = createLabel(&control);
    // The refusal is logged at debug level and names the key.
    QTest::ignoreMessage(QtDebugMsg, qPrintable("Unexpected value for WLabel attribute name: " + key));
    QVERIFY(!pLabel->parseWidgetProperty(key, "7"));
    // A refused key must leave id, link and text at their empty defaults.
    QCOMPARE(pLabel->id(), 0);
    QCOMPARE(pLabel->link(), 0);
    QCOMPARE(pLabel->getItemText(), QString());
}

void TestLabel::everyWrittenPropertyIsDeclared()
{
    CControl control;
    // The control's type is set before the label is created; the check below expects it to turn on
    // sliderLabel.
    control.setType("Slider");
    WLabel* pLabel = createLabel(&control);
    // Any "declares no property" warning fails the test, so every key below must map to a property
    // that the QML item declares.
    QTest::failOnWarning(QRegularExpression("declares no property"));
    for (const auto& [key, value] : Keys { { "x", "1" }, { "y", "2" }, { "width", "80" }, { "height", "20" },
                                           { "z", "3" }, { "text", "Hall" }, { "face", "bold" }, { "align", "right" },
                                           { "color", "red" }, { "rotation", "5" }, { "scale", "2" },
                                           { "edit", "true" }, { "select", "true" }, { "autosize", "true" },
                                           { "yfract", "0.5" } })
        QVERIFY2(pLabel->parseWidgetProperty(key, value), qPrintable(key));
    QCOMPARE(pLabel->getQmlProperty("sliderLabel").toBool(), true);
    // The x, y, width and height keys give the item rect 1, 2, 80, 20.
    QCOMPARE(pLabel->getItemRect(), QRectF(1, 2, 80, 20));
}

// With its text on screen and no frame pending, a redraw of the text brings
// a new frame; without an item there is nothing to repaint.
void TestLabel::redrawRepaintsTheGivenItem()
{
    // The view must be shown and exposed before any frame is rendered.
    QQuickView* pView = m_pHarness->view();
    pView->resize(200, 100);
    pView->show();
    QVERIFY(QTest::qWaitForWindowExposed(pView));
    CControl control;
    WLabel* pLabel = createLabel(&control);
    for (const auto& [key, value] : Keys { { "x", "10" }, { "y", "10" }, { "width", "120" }, { "height", "30" },
                                           { "text", "Hall" } })
        QVERIFY(pLabel->parseWidgetProperty(key, value));
    pLabel->setItemVisible(true);
    auto* pText = qobject_cast<QQuickItem*>(pLabel->qmlItem())->findChild<QQuickItem*>("labelText");
    QVERIFY(pText);
    // The label's first frame is drawn before the spy exists, so the frame awaited below can only
    // come from the redraw.
    QVERIFY(sra::test::waitForFrame(pView));

    QSignalSpy frames(pView, &QQuickWindow::frameSwapped);
    pLabel->redraw(pText);
    QVERIFY(frames.wait());

    // A redraw with no item logs this debug text and must leave the drawn text untouched.
    QTest::ignoreMessage(QtDebugMsg, "No parent lebel for WLabel");
    pLabel->redraw(nullptr);
    QCOMPARE(pText->property("text").toString(), QStringLiteral("Hall"));
}

// Any failure returns nullptr, which lets callers QVERIFY the result: the window not being
// exposed, a created widget that is no WLabel, or no frame arriving.
WLabel* TestLabel::showText(CControl* pControl, const QString& type, const QString& text, const QSizeF& size,
                            const QString& textScale)
{
    QQuickView* pView = m_pHarness->view();
    pView->resize(300, 120);
    pView->show();
    if (!QTest::qWaitForWindowExposed(pView))
        return nullptr;
    auto* pLabel = qobject_cast<WLabel*>(m_pHarness->create(type, pControl));
    if (!pLabel)
        return nullptr;
    // Parse results are not checked here, and text is the last key applied.
    for (const auto& [key, value] : Keys { { "x", "10" }, { "y", "10" }, { "width", QString::number(size.width()) },
                                           { "height", QString::number(size.height()) }, { "imagevalid", "Text" },
                                           { "scale", textScale }, { "text", text } })
        pLabel->parseWidgetProperty(key, value);
    pLabel->setItemVisible(true);
    return sra::test::waitForFrame(pView) ? pLabel : nullptr;
}

namespace {
// Pixels of the red the texts below are written in, antialiased edges
// included.
int redPixels(const QImage& image)
{
    // The thresholds accept near-red pixels so that antialiased edges of red glyphs count too.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            count += colour.red() > 180 && colour.green() < 100 && colour.blue() < 100 ? 1 : 0;
        }
    return count;
}
} // namespace

// Inline styles that only the rich-text engine draws keep their colour and
// size; the text still shrinks to fit its item, to no less than the legible
// minimum for the smallest size its own characters use, and only below that
// is it cut, with the ellipsis in the style of the text before it. So a
// 30 px span in a 20 px label goes down to the minimum before it is cut.
void TestLabel::styledTextKeepsItsStyle_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSizeF>("size");
    // The label's own size, and the smallest its characters use.
    QTest::addColumn<int>("labelSize");
    // smallestOwnSize is the smallest pixel size any character in the text uses. Together with the
    // minimum text size, it bounds how far the text may scale down.
    QTest::addColumn<int>("smallestOwnSize");
    QTest::addColumn<bool>("shrinks");
    QTest::addColumn<bool>("elided");

    const QString redSpan = QStringLiteral("<span style=\"color:#ff0000\">%1</span>");
    const QString redParagraph = QStringLiteral("<p style=\"color:#ff0000\">%1</p>");
    const QString largeSpan = QStringLiteral("<span style=\"color:#ff0000; font-size:30px\">%1</span>");
    QTest::newRow("label, span") << "label" << redSpan.arg("Stage") << QSizeF(120, 24) << 12 << 12 << false << false;
    QTest::newRow("label, light subset") << "label" << QStringLiteral("<font color=\"#ff0000\">Stage</font>")
                                         << QSizeF(120, 24) << 12 << 12 << false << false;
    QTest::newRow("label, paragraph shrinks") << "label" << redParagraph.arg("Wireless Microphone")
                                              << QSizeF(100, 16) << 12 << 12 << true << false;
    QTest::newRow("label, own font size shrinks")
        << "label" << QStringLiteral("<p style=\"color:#ff0000; font-size:20px\">Lobby</p>") << QSizeF(80, 26) << 12
        << 20 << true << false;
    QTest::newRow("label, span elided") << "label" << redSpan.arg("Background Music for the Lobby")
                                        << QSizeF(70, 14) << 12 << 12 << false << true;
    QTest::newRow("label, document shrinks")
        << "label" << QStringLiteral("<html><body>%1</body></html>").arg(redParagraph.arg("Wireless Microphone"))
        << QSizeF(100, 16) << 12 << 12 << true << false;
    // The 30 px span is the smallest size in this text, so its scale may go as low as the minimum
    // divided by 30 before any cutting.
    QTest::newRow("label, 30 px span in a 20 px label")
        << "label" << largeSpan.arg("Wireless Microphone") << QSizeF(120, 20) << 20 << 30 << true << false;
    // The "Mic " run is drawn at the label's 20 px, which sets the bound at the minimum divided by
    // 20. In an 80 px box the text both shrinks and is cut.
    QTest::newRow("label, 30 px span after 20 px text, elided")
        << "label" << redSpan.arg("Mic ") + largeSpan.arg("Wireless Microphone") << QSizeF(80, 20) << 20
        << 20 << true << true;
    QTest::newRow("link, span") << "panellink" << redSpan.arg("Lobby") << QSizeF(120, 24) << 12 << 12 << false
                                << false;
    QTest::newRow("link, span shrinks") << "panellink" << redSpan.arg("Wireless Microphone") << QSizeF(100, 16)
                                        << 12 << 12 << true << false;
    QTest::newRow("link, span elided") << "panellink" << redSpan.arg("Background Music for the Lobby")
                                       << QSizeF(70, 14) << 12 << 12 << false << true;
    QTest::newRow("link, 30 px span in a 20 px link")
        << "panellink" << largeSpan.arg("Wireless Microphone") << QSizeF(120, 20) << 20 << 30 << true << false;
}

void TestLabel::styledTextKeepsItsStyle()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(QSizeF, size);
    QFETCH(int, labelSize);
    QFETCH(int, smallestOwnSize);
    QFETCH(bool, shrinks);
    QFETCH(bool, elided);
    CControl control;
    const qreal baseSize = m_pHarness->bridge()->property("textSize").toReal();
    // The scale key is relative to the bridge's base text size. With a base of 10, a label size of
    // 20 is passed as scale 2.
    WLabel* pLabel = showText(&control, type, text, size, QString::number(labelSize / baseSize));
    QVERIFY(pLabel);
    auto* pItem = qobject_cast<QQuickItem*>(pLabel->qmlItem());
    auto* pText = pItem->findChild<QQuickItem*>(type == QLatin1String("label") ? "labelText" : "linkText");
    QVERIFY(pText);
    // The text item's pixel size must equal labelSize, which confirms the scale key resolved as
    // intended.
    QCOMPARE(pText->property("font").value<QFont>().pixelSize(), labelSize);

    const QRectF drawn = pItem->mapRectToScene(QRectF(0, 0, pItem->width(), pItem->height()));
    // Only the item's scene rectangle of the grabbed window is searched. More than 10 red pixels
    // show that the inline colour reached the screen.
    QVERIFY2(redPixels(m_pHarness->view()->grabWindow().copy(drawn.toRect())) > 10, "drawn without its colour");

    const qreal scale = pText->scale();
    const qreal minimum = m_pHarness->bridge()->property("minimumTextSize").toReal();
    // The scale drops below 1 exactly when the row shrinks or elides.
    QCOMPARE(scale < 1.0, shrinks || elided);
    // The smallest size must stay at or above the legible minimum, with 0.01 slack for rounding.
    // For a 30 px span and a minimum of 8, the scale may not go below about 0.267.
    QVERIFY2(smallestOwnSize * scale >= minimum - 0.01, qPrintable(QString::number(scale)));
    // The scaled content must fit inside the item's size, with 1 px of slack.
    QVERIFY(pText->property("contentWidth").toReal() * scale <= size.width() + 1.0);
    QVERIFY(pText->property("contentHeight").toReal() * scale <= size.height() + 1.0);
    // U+2026, the ellipsis, must appear exactly when the row is elided.
    QCOMPARE(pText->property("text").toString().contains(QChar(0x2026)), elided);
}

SRA_TEST_MAIN(TestLabel)
#include "tst_label.moc"
