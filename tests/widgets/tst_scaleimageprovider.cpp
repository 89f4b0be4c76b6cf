#include "TestEnvironment.h"
#include "WScaleImageProvider.h"

#include <QImage>
#include <QtTest>

// The image of a fader's scale marks: eleven marks a side on their pixel
// rows, every fifth long; a name that does not describe marks gives no
// image and no crash.
class TestScaleImageProvider : public QObject
{
    Q_OBJECT

private slots:
    void marksLieOnTheirRows();
    void badNamesGiveNoImage_data();
    void badNamesGiveNoImage();
    void hugeSizeIsCut();
};

namespace {

// The columns of the row that hold the colour, as [first, last].
QPair<int, int> paintedSpan(const QImage& image, int row, int from, int to)
{
    int first = -1;
    int last = -1;
    for (int x = from; x < to; ++x) {
        if (qAlpha(image.pixel(x, row)) == 0)
            continue;
        if (first < 0)
            first = x;
        last = x;
    }
    return { first, last };
}

} // namespace

// 100 by 120: marks from row 10, 10 apart; the left ones end at 40, the
// right ones start at 60; short 12, long 20.
void TestScaleImageProvider::marksLieOnTheirRows()
{
    WScaleImageProvider provider;
    QSize size;
    const QImage image = provider.requestImage("8A8B8C/100/120/10/10/11/40/60/12/20", &size, QSize());
    QCOMPARE(image.size(), QSize(100, 120));
    QCOMPARE(size, image.size());
    for (int i = 0; i <= 10; ++i) {
        const int row = 10 + 10 * i;
        const int length = i % 5 == 0 ? 20 : 12;
        QCOMPARE(paintedSpan(image, row, 0, 50), qMakePair(40 - length, 39));
        QCOMPARE(paintedSpan(image, row, 50, 100), qMakePair(60, 60 + length - 1));
        QCOMPARE(QColor(image.pixel(40 - length, row)), QColor("#8A8B8C"));
        // Nothing between two marks.
        QCOMPARE(paintedSpan(image, row + 5, 0, 100), qMakePair(-1, -1));
    }
}

void TestScaleImageProvider::badNamesGiveNoImage_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("empty") << "";
    QTest::newRow("too few fields") << "8A8B8C/100/120/10/10/11/40/60/12";
    QTest::newRow("too many fields") << "8A8B8C/100/120/10/10/11/40/60/12/20/1";
    QTest::newRow("not a colour") << "nocolour/100/120/10/10/11/40/60/12/20";
    QTest::newRow("not a number") << "8A8B8C/wide/120/10/10/11/40/60/12/20";
    QTest::newRow("infinite") << "8A8B8C/100/inf/10/10/11/40/60/12/20";
}

void TestScaleImageProvider::badNamesGiveNoImage()
{
    QFETCH(QString, id);
    WScaleImageProvider provider;
    QSize size(1, 1);
    QVERIFY(provider.requestImage(id, &size, QSize()).isNull());
    QVERIFY(!size.isValid());
}

// No fader is larger than a screen: a larger size is cut, not allocated.
void TestScaleImageProvider::hugeSizeIsCut()
{
    WScaleImageProvider provider;
    QSize size;
    const QImage image = provider.requestImage("8A8B8C/1e12/1e12/10/10/1e12/40/60/12/20", &size, QSize());
    QCOMPARE(image.size(), QSize(WScaleImageProvider::maximumSide, WScaleImageProvider::maximumSide));
    // Places far outside any image draw nothing and stop nothing.
    const QImage far = provider.requestImage("8A8B8C/100/120/-1e300/1e300/11/1e300/-1e300/1e300/-1e300", &size, QSize());
    QCOMPARE(far.size(), QSize(100, 120));
}

SRA_TEST_MAIN(TestScaleImageProvider)
#include "tst_scaleimageprovider.moc"
