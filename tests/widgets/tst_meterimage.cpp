/*
 * Drives the meter image widget through a fresh WidgetHarness per test and checks the picture path
 * it exposes as the QML property "path". A level reaches the widget in one of two ways: as a
 * processor reply text set on the bound channel's transform, or as a GWX model update emitted from
 * the device's model repository. Either way it selects one of the four relative picture paths
 * below. Further tests cover opacity bounds, which keys parseWidgetProperty takes with and without
 * a control, that the four pictures are resources, and how the "path" key is limited to program
 * pictures or files in an opened UArchive package.
 */
#include "GwxModelRepository.h"
#include "IWebSocketClient.h"
#include "GwxWebSocketModel.h"
#include "MeterChannel.h"
#include "RecordingProtocol.h"
#include "TestEnvironment.h"
#include "UArchive.h"
#include "UArchiveWriter.h"
#include "WMeterImage.h"
#include "WidgetHarness.h"

#include <QFile>
#include <QQuickItem>
#include <QUrl>

#include <memory>

using sra::test::MeterChannel;
using sra::test::RecordingProtocol;
using sra::test::WidgetHarness;
using sra::test::audioCard;

namespace {

// Relative paths the widget writes for its four zones; picturesAreCompiledIn turns each into
// ":/images/" plus its last segment to find the resource.
const QString kGrey = "../images/meterGrey.png";
const QString kGreen = "../images/meterGreen.png";
const QString kYellow = "../images/meterYellow.png";
const QString kOrange = "../images/meterOrange.png";

} // namespace

// The image meter: the picture of each zone from both level sources, its
// keys and the opacity bounds.
class TestMeterImage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsGrey();
    void processorZones_data();
    void processorZones();
    void gwxZones_data();
    void gwxZones();
    void opacity_data();
    void opacity();
    void keys_data();
    void keys();
    void picturesAreCompiledIn();
    void pathKeyNamesPackagedOrProgramPicturesOnly_data();
    void pathKeyNamesPackagedOrProgramPicturesOnly();
    void packagedPicturesForAttachAndPathKeyOnly();

private:
    // Passes the channel's control, so the widget is created with a control; the qobject_cast
    // gives null if the harness made some other widget type.
    WMeterImage* createImage(MeterChannel& channel);

    // Built by init and reset by cleanup, so no widget survives from one test function into the
    // next.
    std::unique_ptr<WidgetHarness> m_pHarness;
};

void TestMeterImage::init()
{
    m_pHarness = std::make_unique<WidgetHarness>();
}

void TestMeterImage::cleanup()
{
    m_pHarness.reset();
}

WMeterImage* TestMeterImage::createImage(MeterChannel& channel)
{
    return qobject_cast<WMeterImage*>(m_pHarness->create("meterimage", &channel.control));
}

void TestMeterImage::startsGrey()
{
    // Created with no control at all, so it has no level source and must show the grey picture at
    // full opacity.
    auto* pImage = qobject_cast<WMeterImage*>(m_pHarness->create("meterimage"));
    QVERIFY(pImage);
    QCOMPARE(pImage->getQmlProperty("path").toString(), kGrey);
    QCOMPARE(pImage->getQmlProperty("imageOpacity").toDouble(), 1.0);
    // An unbound image runs no status timer.
    QVERIFY(!pImage->statusTimer().isActive());
    QVERIFY(pImage->hasToolTip());
}

void TestMeterImage::processorZones_data()
{
    // Each row gives the keys applied before the reply, the reply text, and the picture expected.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("path");
    // These rows pin each bound: -60 is grey but -59.99 green, so the minimum itself counts as
    // grey; -20 and -6 stay in the lower zone, and a hundredth above each moves up.
    QTest::newRow("at the bottom") << QStringList() << "-60" << kGrey;
    QTest::newRow("just above the bottom") << QStringList() << "-59.99" << kGreen;
    QTest::newRow("at break 1") << QStringList() << "-20" << kGreen;
    QTest::newRow("above break 1") << QStringList() << "-19.99" << kYellow;
    QTest::newRow("exactly break 2") << QStringList() << "-6" << kYellow;
    QTest::newRow("a hundredth above break 2") << QStringList() << "-5.99" << kOrange;
    QTest::newRow("above the top") << QStringList() << "12" << kOrange;
    // With breaks -30 and -12, a reply of -12 sits exactly on break 2 and so stays yellow.
    QTest::newRow("own breaks") << QStringList { "colorBreakValue1=-30", "colorBreakValue2=-12" } << "-12"
                                << kYellow;
    // -45 lies below the own minimum of -40, so the picture is grey.
    QTest::newRow("own minimum") << QStringList { "minimum=-40" } << "-45" << kGrey;
}

void TestMeterImage::processorZones()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, reply);
    QFETCH(QString, path);
    MeterChannel channel("ZPD-1200", audioCard(1));
    WMeterImage* pImage = createImage(channel);
    QVERIFY(pImage);
    // Each key is split at its first '=' into name and value; "minimum" and the break keys are
    // taken only because the widget was created with the channel's control.
    for (const QString& key : keys)
        QVERIFY(pImage->parseWidgetProperty(key.section('=', 0, 0), key.section('=', 1)));
    // No protocol is given, so the level comes only from the reply text set on the transform
    // below.
    channel.bind(pImage, nullptr);
    channel.transform.setReplyText(reply);
    QCOMPARE(pImage->getQmlProperty("path").toString(), path);
    QVERIFY(pImage->isSendEnabled());
}

void TestMeterImage::gwxZones_data()
{
    QTest::addColumn<double>("level");
    QTest::addColumn<QString>("path");
    // Levels are fractions; 40/60 and 0.9 are the two breaks and stay in the lower zone, in line
    // with the processor breaks on a -60 to 0 span: (-20+60)/60 = 40/60 and (-6+60)/60 = 0.9.
    QTest::newRow("silence") << 0.0 << kGrey;
    QTest::newRow("green") << 0.5 << kGreen;
    QTest::newRow("at break 1") << 40.0 / 60 << kGreen;
    QTest::newRow("yellow") << 0.8 << kYellow;
    QTest::newRow("at break 2") << 0.9 << kYellow;
    QTest::newRow("orange") << 0.95 << kOrange;
}

void TestMeterImage::gwxZones()
{
    QFETCH(double, level);
    QFETCH(QString, path);
    MeterChannel channel("GWX3607D", audioCard(2));
    WMeterImage* pImage = createImage(channel);
    QVERIFY(pImage);
    channel.bind(pImage, nullptr);
    GwxWebSocketModel model;
    // Channel 2 reads the second entry; the 0.99 in the first would show orange, so reading the
    // wrong entry fails every row that does not expect orange.
    model.outputLevels = { 0.99, level };
    emit channel.device->gwxModelRepository()->audioModelUpdate(model);
    QCOMPARE(pImage->getQmlProperty("path").toString(), path);

    // A frame without the channel leaves the picture.
    model.outputLevels = { 0.99 };
    // QtTest fails the row if this debug message does not appear, so the short frame must be
    // reported, not just ignored.
    QTest::ignoreMessage(QtDebugMsg, "No output meter data available for gwx channel 2");
    emit channel.device->gwxModelRepository()->audioModelUpdate(model);
    QCOMPARE(pImage->getQmlProperty("path").toString(), path);
}

void TestMeterImage::opacity_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("opacity");
    // Each row gives a key value and the opacity expected: zero, negative and non-numeric values
    // all end at 0.01, and 3 is held at 1.0.
    QTest::newRow("zero") << "0" << 0.01;
    QTest::newRow("three") << "3" << 1.0;
    QTest::newRow("half") << "0.5" << 0.5;
    QTest::newRow("negative") << "-1" << 0.01;
    QTest::newRow("not a number") << "dim" << 0.01;
}

void TestMeterImage::opacity()
{
    QFETCH(QString, value);
    QFETCH(double, opacity);
    // No control is needed for the opacity key.
    WWidget* pImage = m_pHarness->create("meterimage");
    QVERIFY(pImage);
    QVERIFY(pImage->parseWidgetProperty("imageOpacity", value));
    QCOMPARE(pImage->getQmlProperty("imageOpacity").toDouble(), opacity);
}

// The image meter takes the link keys, not the fraction keys, and the
// scale only for a bound channel.
void TestMeterImage::keys_data()
{
    // "bound" here means created with the channel's control; no channel.bind follows. "taken" is
    // the value parseWidgetProperty must return.
    QTest::addColumn<bool>("bound");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("taken");
    QTest::newRow("id") << false << "id" << "3" << true;
    QTest::newRow("xfract") << false << "xfract" << "0.5" << false;
    QTest::newRow("imagesize") << false << "imagesize" << "48" << true;
    QTest::newRow("text") << false << "text" << "*LABEL*" << true;
    QTest::newRow("minimum unbound") << false << "minimum" << "-40" << false;
    QTest::newRow("minimum bound") << true << "minimum" << "-40" << true;
    QTest::newRow("colour break bound") << true << "colorBreakValue2" << "-3" << true;
    QTest::newRow("unknown") << true << "peak" << "1" << false;
}

void TestMeterImage::keys()
{
    QFETCH(bool, bound);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, taken);
    MeterChannel channel("ZPD-1200", audioCard(1));
    WWidget* pImage = m_pHarness->create("meterimage", bound ? &channel.control : nullptr);
    QVERIFY(pImage);
    QCOMPARE(pImage->parseWidgetProperty(key, value), taken);
    // Nothing binds the widget, so "*LABEL*" is still the literal text.
    if (key == "text")
        QCOMPARE(pImage->getItemText(), value);
    // The "imagesize" key is written to the QML property "imageSize".
    if (key == "imagesize")
        QCOMPARE(pImage->getQmlProperty("imageSize").toDouble(), 48.0);
}

// The relative paths the widget writes are the program's own pictures.
void TestMeterImage::picturesAreCompiledIn()
{
    // For example, "../images/meterGrey.png" becomes ":/images/meterGrey.png".
    for (const QString& path : { kGrey, kGreen, kYellow, kOrange }) {
        const QString resource = ":/images/" + path.section('/', -1);
        QImage picture(resource);
        QVERIFY2(!picture.isNull(), qPrintable(resource));
        // All four pictures are taller than they are wide.
        QVERIFY(picture.height() > picture.width());
    }
}

void TestMeterImage::pathKeyNamesPackagedOrProgramPicturesOnly_data()
{
    // Only the program's own relative path is kept; every other form falls back to
    // "../images/default.png".
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the program's") << kGreen << kGreen;
    QTest::newRow("a resource path") << ":/images/meterGreen.png" << "../images/default.png";
    QTest::newRow("a resource URL") << "qrc:/images/meterGreen.png" << "../images/default.png";
    QTest::newRow("an absolute file") << "/etc/meter.png" << "../images/default.png";
    QTest::newRow("a web address") << "https://pictures.invalid/meter.png" << "../images/default.png";
    QTest::newRow("out of the program's pictures") << "../images/../qml/meter.png" << "../images/default.png";
}

// Without a package, a panel names no picture but the program's own, and
// those only as the widget files name them.
void TestMeterImage::pathKeyNamesPackagedOrProgramPicturesOnly()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    // Drops any package still open on the UArchive singleton, for instance the one opened by
    // packagedPicturesForAttachAndPathKeyOnly, so only program pictures can match.
    UArchive::instance()->forget();
    MeterChannel channel("ZPD-1200", audioCard(1));
    WMeterImage* pImage = createImage(channel);
    QVERIFY(pImage);
    // The warning is expected only for rejected paths; QtTest fails if an expected message never
    // comes.
    if (shown != path)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("neither in the package nor one of the program's"));
    QVERIFY(pImage->parseWidgetProperty("path", path));
    QCOMPARE(pImage->getQmlProperty("path").toString(), shown);
}

// A package may bring its own pictures: the first picture and the "path"
// key take the packaged file, the level updates write the program's paths.
void TestMeterImage::packagedPicturesForAttachAndPathKeyOnly()
{
    // The package carries only grey and orange, copied from the program resources under "/skin/".
    UArchiveWriter writer;
    for (const char* name : { "meterGrey.png", "meterOrange.png" }) {
        QFile picture(QStringLiteral(":/images/") + name);
        QVERIFY(picture.open(QIODevice::ReadOnly));
        writer.addMember(QStringLiteral("/skin/") + name, picture.readAll());
    }
    const QString package = sra::test::TestEnvironment::current()->workFolder() + "/meters.cpz";
    QVERIFY(writer.write(package));
    // The package stays open on the singleton after this test ends.
    QVERIFY(UArchive::instance()->open(package));

    MeterChannel channel("ZPD-1200", audioCard(1));
    WMeterImage* pImage = createImage(channel);
    QVERIFY(pImage);
    // Right after creation the picture is the packaged grey, given as a local file URL rather than
    // a relative path.
    const QUrl first(pImage->getQmlProperty("path").toString());
    QVERIFY(first.isLocalFile());
    QVERIFY(first.toLocalFile().endsWith("/skin/meterGrey.png"));
    // Naming the program's orange through the "path" key picks the packaged copy.
    QVERIFY(pImage->parseWidgetProperty("path", kOrange));
    QVERIFY(QUrl(pImage->getQmlProperty("path").toString()).toLocalFile().endsWith("/skin/meterOrange.png"));

    // A reply of -3 lies above break 2 (-6), so the picture is orange, but a level update writes
    // the program's relative path, not the packaged file.
    channel.bind(pImage, nullptr);
    channel.transform.setReplyText("-3");
    QCOMPARE(pImage->getQmlProperty("path").toString(), kOrange);
}

SRA_TEST_MAIN(TestMeterImage)
#include "tst_meterimage.moc"
