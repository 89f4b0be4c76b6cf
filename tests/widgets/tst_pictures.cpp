/*
 * Tests how command buttons, frames and images take their configuration keys, where their pictures
 * are looked up, and how an image's background fill changes its geometry. initTestCase writes a
 * small package once and opens it through the UArchive singleton, so every test in the run sees
 * the same archive. init gives each test function a new harness and cleanup destroys it, while the
 * CControl and the temporary folder last for the whole run. Widgets are made through the harness
 * under m_control and checked mostly through the QML properties they expose. A picture name
 * resolves to a packaged URL or to a path under "../images/"; anything else warns and shows
 * "../images/default.png".
 */
#include "CControl.h"
#include "TestEnvironment.h"
#include "UArchive.h"
#include "UArchiveWriter.h"
#include "WCmdButton.h"
#include "WFrame.h"
#include "WImage.h"
#include "WidgetHarness.h"

#include <QColor>
#include <QFile>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTemporaryDir>

using sra::test::WidgetHarness;

namespace {

// Takes the commands a command button hands over.
class CommandTaker : public WWidget
{
public:
    // Appends every command it receives, duplicates included, so a test can compare the whole
    // sequence in order.
    void receiveCommand(const QString& command) override { commands << command; }
    QStringList commands;
};

// Reads the program's default picture from the Qt resource; if the resource cannot be opened the
// result is empty, and the package members written from it are empty too.
QByteArray programPicture()
{
    QFile file(QStringLiteral(":/images/default.png"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The picture item inside a widget's item.
QQuickItem* pictureOf(WWidget* pWidget)
{
    // findChildren searches all QObject descendants recursively, and the first one whose class
    // name starts with "QQuickImage" is returned; the result is null when there is none.
    const QList<QQuickItem*> items = qobject_cast<QQuickItem*>(pWidget->qmlItem())->findChildren<QQuickItem*>();
    for (QQuickItem* pItem : items) {
        if (QByteArray(pItem->metaObject()->className()).startsWith("QQuickImage"))
            return pItem;
    }
    return nullptr;
}

// The name is put in a local copy, that copy is passed to findFile and then returned, so the
// expected URL is whatever form findFile leaves it in; the result is empty when the archive lacks
// the file.
QString packagedUrl(const QString& member)
{
    QString url = member;
    return UArchive::instance()->findFile(url) ? url : QString();
}

} // namespace

// Command buttons, frames and images: the keys each takes, where their
// pictures may come from, and an image's background fill.
class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandButtonImages_data();
    void commandButtonImages();
    void commandButtonKeys();
    void commandButtonPressHandsOverItsCommand();
    void frameKeys_data();
    void frameKeys();
    void imagePaths_data();
    void imagePaths();
    void imageStartsWithTheDefaultPicture();
    void imageOpacityIsClamped_data();
    void imageOpacityIsClamped();
    void backgroundFillRestoresThePlace();
    void keysNeedAnItem();

private:
    // Returns null if the harness makes nothing or makes a widget of another class, which each
    // caller checks with QVERIFY.
    template<class T>
    T* create(const QString& type)
    {
        return qobject_cast<T*>(m_pHarness->create(type, &m_control));
    }

    // Holds the package file for the whole run; QTemporaryDir deletes its contents when destroyed,
    // so it must outlive the open archive.
    QTemporaryDir m_folder;
    CControl m_control;
    // Recreated in init and reset in cleanup, so no test function shares a harness with another.
    std::unique_ptr<WidgetHarness> m_pHarness;
};

void TestPictures::initTestCase()
{
    // A package holding two pictures, one under the program's image name.
    UArchiveWriter writer;
    // The archive needs a panel file besides the pictures; the two pictures are byte copies of the
    // program's default picture.
    writer.addMember(QStringLiteral("/panel.cpf"), "<Panel/>");
    writer.addMember(QStringLiteral("/pictures/logo.png"), programPicture());
    writer.addMember(QStringLiteral("/pictures/power.png"), programPicture());
    const QString path = m_folder.filePath(QStringLiteral("pictures.cpz"));
    QVERIFY(writer.write(path));
    // On failure, the archive's own error text becomes the test's failure message.
    QVERIFY2(UArchive::instance()->open(path), qPrintable(UArchive::instance()->errorString()));
}

void TestPictures::init()
{
    m_pHarness = std::make_unique<WidgetHarness>();
}

void TestPictures::cleanup()
{
    m_pHarness.reset();
}

void TestPictures::commandButtonImages_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("hasImage");
    QTest::addColumn<QString>("image");
    QTest::addColumn<bool>("warned");

    // The expected URLs come from the open archive rather than being written out, and the QVERIFY
    // stops the rows from silently comparing against empty strings.
    const QString logo = packagedUrl(QStringLiteral("/logo.png"));
    const QString power = packagedUrl(QStringLiteral("/power.png"));
    QVERIFY(!logo.isEmpty() && !power.isEmpty());
    // A bare name without an extension finds the packaged power.png, and "GoOnline", which is not
    // packaged, maps into the program's images folder.
    QTest::newRow("name, packaged") << "power" << true << power << false;
    QTest::newRow("file name, packaged") << "logo.png" << true << logo << false;
    QTest::newRow("name, the program's") << "GoOnline" << true << "../images/GoOnline.png" << false;
    // An empty value clears the image: hasImage is false and no fallback is shown.
    QTest::newRow("empty") << "" << false << "" << false;
    // An absolute path, a file URL and a relative path climbing out with ".." all fall back to the
    // default picture and warn.
    QTest::newRow("file elsewhere") << "/home/someone/secret.png" << true << "../images/default.png" << true;
    QTest::newRow("URL") << "file:///home/someone/secret.png" << true << "../images/default.png" << true;
    QTest::newRow("out of the program's images") << "../images/../../secret.png" << true << "../images/default.png"
                                                 << true;
}

void TestPictures::commandButtonImages()
{
    QFETCH(QString, value);
    QFETCH(bool, hasImage);
    QFETCH(QString, image);
    QFETCH(bool, warned);

    auto* pButton = create<WCmdButton>(QStringLiteral("cmdbutton"));
    QVERIFY(pButton);
    // The expected warning must be registered before the call that emits it; a registered message
    // that never arrives also fails the test.
    if (warned)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("neither in the package nor one of the program's"));
    // The key is taken even when the picture is refused; the refusal shows only as the fallback in
    // "image".
    QVERIFY(pButton->parseWidgetProperty(QStringLiteral("onimage"), value));
    QCOMPARE(pButton->getQmlProperty("hasImage").toBool(), hasImage);
    QCOMPARE(pButton->getQmlProperty("image").toString(), image);
}

void TestPictures::commandButtonKeys()
{
    auto* pButton = create<WCmdButton>(QStringLiteral("cmdbutton"));
    QVERIFY(pButton);
    // hasText starts false and turns true only once a title is set.
    QVERIFY(!pButton->getQmlProperty("hasText").toBool());
    QVERIFY(pButton->parseWidgetProperty(QStringLiteral("title"), QStringLiteral("Recall")));
    QCOMPARE(pButton->getItemText(), QStringLiteral("Recall"));
    QVERIFY(pButton->getQmlProperty("hasText").toBool());
    QVERIFY(pButton->parseWidgetProperty(QStringLiteral("imagesize"), QStringLiteral("0.5")));
    QCOMPARE(pButton->getQmlProperty("imageSize").toDouble(), 0.5);
    QVERIFY(pButton->parseWidgetProperty(QStringLiteral("hasBorder"), QStringLiteral("1")));
    QCOMPARE(pButton->getQmlProperty("hasBorder").toInt(), 1);
    // A value that is not a number is read as 0, so "yes" switches the border off rather than on.
    QVERIFY(pButton->parseWidgetProperty(QStringLiteral("hasBorder"), QStringLiteral("yes")));
    QCOMPARE(pButton->getQmlProperty("hasBorder").toInt(), 0);
    QVERIFY(pButton->parseWidgetProperty(QStringLiteral("command"), QStringLiteral("PRESET 3")));
    QCOMPARE(pButton->command(), QStringLiteral("PRESET 3"));
    // Fractions are not a command button's.
    QVERIFY(!pButton->parseWidgetProperty(QStringLiteral("xfract"), QStringLiteral("0.5")));
    // Keys are matched case-sensitively: "command" is taken above, but "Command" is refused.
    QVERIFY(!pButton->parseWidgetProperty(QStringLiteral("Command"), QStringLiteral("x")));
}

void TestPictures::commandButtonPressHandsOverItsCommand()
{
    auto* pButton = create<WCmdButton>(QStringLiteral("cmdbutton"));
    QVERIFY(pButton);
    pButton->parseWidgetProperty(QStringLiteral("command"), QStringLiteral("PRESET 3"));
    // Without a linked widget a press only flashes.
    QVERIFY(QMetaObject::invokeMethod(pButton, "outputPressed"));

    CommandTaker taker;
    pButton->setLinkedWidget(&taker);
    QVERIFY(QMetaObject::invokeMethod(pButton, "outputPressed"));
    // Exactly one command, the configured text unchanged.
    QCOMPARE(taker.commands, QStringList { "PRESET 3" });
}

void TestPictures::frameKeys_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");

    // Every row runs against both the "frame" and the "bounds" type, and both are expected to
    // create a WFrame.
    for (const char* type : { "frame", "bounds" }) {
        const QString t = QString::fromLatin1(type);
        QTest::addRow("%s fieldcolor", type) << t << "fieldcolor" << "#102030" << true << "fieldColor"
                                             << QVariant(QColor("#102030"));
        QTest::addRow("%s bordercolor", type) << t << "bordercolor" << "red" << true << "borderColor"
                                              << QVariant(QColor("red"));
        QTest::addRow("%s borderwidth", type) << t << "borderwidth" << "2.5" << true << "borderWidth"
                                              << QVariant(2.5);
        QTest::addRow("%s hasBorder", type) << t << "hasBorder" << "1" << true << "hasBorder" << QVariant(1);
        // As with the command button, a non-number turns hasBorder into 0.
        QTest::addRow("%s hasBorder not a number", type) << t << "hasBorder" << "x" << true << "hasBorder"
                                                         << QVariant(0);
        // shape and shadow are taken, but the empty property name skips the property check.
        QTest::addRow("%s shape", type) << t << "shape" << "3" << true << "" << QVariant();
        QTest::addRow("%s shadow", type) << t << "shadow" << "1" << true << "" << QVariant();
        // id, link, title and xfract are refused by frames.
        QTest::addRow("%s id", type) << t << "id" << "4" << false << "" << QVariant();
        QTest::addRow("%s link", type) << t << "link" << "4" << false << "" << QVariant();
        QTest::addRow("%s title", type) << t << "title" << "A" << false << "" << QVariant();
        QTest::addRow("%s xfract", type) << t << "xfract" << "0.5" << false << "" << QVariant();
    }
}

void TestPictures::frameKeys()
{
    QFETCH(QString, type);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, taken);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);

    auto* pFrame = create<WFrame>(type);
    QVERIFY(pFrame);
    // Whether a key is taken or refused, the frame's rectangle must not move and its id must stay
    // 0; the "id" key in particular must not set the id.
    const QRectF before = pFrame->getRect();
    QCOMPARE(pFrame->parseWidgetProperty(key, value), taken);
    if (!property.isEmpty())
        QCOMPARE(pFrame->getQmlProperty(property.toLatin1().constData()), expected);
    QCOMPARE(pFrame->getRect(), before);
    QCOMPARE(pFrame->id(), 0);
}

void TestPictures::imagePaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("warned");

    // A package folder path, a Windows path with a drive and backslashes, and a bare name all
    // resolve to the same packaged URL.
    QTest::newRow("packaged, by its folder") << "/pictures/logo.png" << packagedUrl("/logo.png") << false;
    QTest::newRow("packaged, Windows folder") << "C:\\Panels\\logo.png" << packagedUrl("/logo.png") << false;
    QTest::newRow("packaged, bare name") << "logo.png" << packagedUrl("/logo.png") << false;
    // A path inside the program's images is kept exactly as written, subfolders included.
    QTest::newRow("the program's") << "../images/skins/Light/menu.png" << "../images/skins/Light/menu.png" << false;
    // A system path and a web URL both fall back to the default picture with a warning.
    QTest::newRow("elsewhere") << "/etc/hostname.png" << "../images/default.png" << true;
    QTest::newRow("URL") << "https://pictures.invalid/a.png" << "../images/default.png" << true;
}

void TestPictures::imagePaths()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    QFETCH(bool, warned);

    auto* pImage = create<WImage>(QStringLiteral("image"));
    QVERIFY(pImage);
    if (warned)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("neither in the package nor one of the program's"));
    QVERIFY(pImage->parseWidgetProperty(QStringLiteral("path"), path));
    QCOMPARE(pImage->getQmlProperty("path").toString(), shown);
}

void TestPictures::imageStartsWithTheDefaultPicture()
{
    auto* pImage = create<WImage>(QStringLiteral("image"));
    QVERIFY(pImage);
    // Before any key is set: the default picture, fill mode -1 (no fill), full opacity and a cache
    // width limit of 2048.
    QCOMPARE(pImage->getQmlProperty("path").toString(), QStringLiteral("../images/default.png"));
    QCOMPARE(pImage->getQmlProperty("backgroundFillMode").toInt(), -1);
    QCOMPARE(pImage->getQmlProperty("imageOpacity").toDouble(), 1.0);
    QCOMPARE(pImage->getQmlProperty("maxCachedImageWidth").toInt(), 2048);
    // The default picture is one of the program's own and draws.
    QQuickItem* pPicture = pictureOf(pImage);
    QVERIFY(pPicture);
    // The picture loads asynchronously, so the status is polled until it is ready.
    QTRY_COMPARE(pPicture->property("status").toInt(), 1); // Image.Ready
    // A width of 128 shows the picture was actually decoded, not just accepted.
    QCOMPARE(pPicture->implicitWidth(), 128.0);

    // So does a packaged one.
    QVERIFY(pImage->parseWidgetProperty(QStringLiteral("path"), QStringLiteral("/pictures/logo.png")));
    // The same item must also load the packaged copy, which the archive has to serve.
    QTRY_COMPARE(pPicture->property("status").toInt(), 1);
}

void TestPictures::imageOpacityIsClamped_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("opacity");
    // Opacity is kept between 0.01 and 1: zero, negatives, non-numbers and "nan" all become 0.01,
    // 5 becomes 1.0, and 0.5 stays.
    QTest::newRow("0") << "0" << 0.01;
    QTest::newRow("negative") << "-3" << 0.01;
    QTest::newRow("5") << "5" << 1.0;
    QTest::newRow("half") << "0.5" << 0.5;
    QTest::newRow("not a number") << "dim" << 0.01;
    QTest::newRow("nan") << "nan" << 0.01;
}

void TestPictures::imageOpacityIsClamped()
{
    QFETCH(QString, value);
    QFETCH(double, opacity);
    auto* pImage = create<WImage>(QStringLiteral("image"));
    QVERIFY(pImage);
    QVERIFY(pImage->parseWidgetProperty(QStringLiteral("imageOpacity"), value));
    QCOMPARE(pImage->getQmlProperty("imageOpacity").toDouble(), opacity);
}

void TestPictures::backgroundFillRestoresThePlace()
{
    auto* pImage = create<WImage>(QStringLiteral("image"));
    QVERIFY(pImage);
    const QRectF place(40, 30, 120, 90);
    // The starting place that the fill modes must hand back later.
    pImage->setItemRect(place);

    // -1 alone changes no geometry.
    QVERIFY(pImage->parseWidgetProperty(QStringLiteral("backgroundFillMode"), QStringLiteral("-1")));
    QCOMPARE(pImage->getItemRect(), place);
    QCOMPARE(pImage->getRect(), place);

    // Filling, the item covers the panel area and counts for no bounds.
    QVERIFY(pImage->parseWidgetProperty(QStringLiteral("backgroundFillMode"), QStringLiteral("2")));
    QCOMPARE(pImage->getQmlProperty("backgroundFillMode").toInt(), 2);
    // While filling, the item rectangle is the root item's full size, starting at (0, 0).
    QCOMPARE(pImage->getItemRect(), QRectF(QPointF(0, 0), m_pHarness->rootItem()->size()));
    // getRect logs this debug line while the image fills; it is registered so that it is required
    // and kept out of the test log.
    QTest::ignoreMessage(QtDebugMsg, "Returning empty bounds for image");
    QCOMPARE(pImage->getRect(), QRectF(0, 0, 0, 0));
    // A second fill mode keeps the place from before the first.
    QVERIFY(pImage->parseWidgetProperty(QStringLiteral("backgroundFillMode"), QStringLiteral("0")));

    // Going back to -1 after modes 2 and then 0 restores (40, 30, 120, 90), the place from before
    // the first fill, not the full-root rectangle that mode 0 started from.
    QVERIFY(pImage->parseWidgetProperty(QStringLiteral("backgroundFillMode"), QStringLiteral("-1")));
    QCOMPARE(pImage->getItemRect(), place);
    QCOMPARE(pImage->getRect(), place);
    // Forgotten once restored: moved and unfilled again, it stays.
    pImage->setItemRect(QRectF(1, 2, 3, 4));
    // The setter is called directly here, without going through key parsing.
    pImage->setBackgroundFillMode(-1);
    QCOMPARE(pImage->getItemRect(), QRectF(1, 2, 3, 4));
}

void TestPictures::keysNeedAnItem()
{
    // Widgets built directly, without the harness, have no item, so even keys that a harness-made
    // button takes, such as "title", are refused.
    WCmdButton button;
    WFrame frame;
    WImage image;
    for (WWidget* pWidget : std::initializer_list<WWidget*> { &button, &frame, &image }) {
        QVERIFY(!pWidget->parseWidgetProperty(QStringLiteral("x"), QStringLiteral("1")));
        QVERIFY(!pWidget->parseWidgetProperty(QStringLiteral("title"), QStringLiteral("A")));
    }
    image.setBackgroundFillMode(2);
    // A filling image without an item reports a default-constructed QRectF.
    QCOMPARE(image.getRect(), QRectF());
}

SRA_TEST_MAIN(TestPictures)
#include "tst_pictures.moc"
