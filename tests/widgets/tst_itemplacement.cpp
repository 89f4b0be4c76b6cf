/*
 * Tests that WItemPlacement reads and writes geometry and a page-hidden flag the same way for a
 * QQuickItem as for a plain QObject that only declares x, y, width, height and pageHidden
 * properties. The data-driven test gives every item the same start rectangle of 10, 20, 30, 40,
 * applies one operation, and compares the placement's rect with the expected one. For a quick item
 * it also checks the item's own position and size. The second test checks that setPageHidden
 * writes the declared property on the plain item and leaves the quick item, which declares none,
 * with no dynamic property.
 */
#include "TestEnvironment.h"
#include "WItemPlacement.h"

#include <QQuickItem>
#include <QtTest>

// An item that is no QQuickItem: it is placed through its declared
// properties alone.
class PlainItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qreal x MEMBER m_x)
    Q_PROPERTY(qreal y MEMBER m_y)
    Q_PROPERTY(qreal width MEMBER m_width)
    Q_PROPERTY(qreal height MEMBER m_height)
    Q_PROPERTY(bool pageHidden MEMBER m_pageHidden)

public:
    // Each field is bound with MEMBER, so a property write through QObject lands straight in the
    // field and the tests can read it back directly.
    qreal m_x = 0;
    qreal m_y = 0;
    qreal m_width = 0;
    qreal m_height = 0;
    bool m_pageHidden = false;
};

class TestItemPlacement : public QObject
{
    Q_OBJECT

public:
    // Each value picks one placement call in placesEitherKindOfItem; Q_ENUM lets QTest carry it in
    // a data column.
    enum Operation { ScaleX, ScaleY, Move, SetWidth, SetRect };
    Q_ENUM(Operation)

private slots:
    void placesEitherKindOfItem_data();
    void placesEitherKindOfItem();
    void pageHiddenOnlyWhereDeclared();
};

void TestItemPlacement::placesEitherKindOfItem_data()
{
    QTest::addColumn<bool>("quick");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QRectF>("expected");
    for (const bool quick : { true, false }) {
        const QByteArray kind = quick ? "quick item, " : "plain item, ";
        // From the start rect 10, 20, 30, 40, scale(2, true) doubles all four values to 20, 40,
        // 60, 80. With false, x and width are halved and y and height doubled, giving 5, 40, 15,
        // 80.
        QTest::newRow((kind + "scale with x").constData()) << quick << ScaleX << QRectF(20, 40, 60, 80);
        QTest::newRow((kind + "scale dividing x").constData()) << quick << ScaleY << QRectF(5, 40, 15, 80);
        // Moving by (3, -2) gives 13, 18 with the size unchanged; setting width to 7.5 changes
        // only the width.
        QTest::newRow((kind + "move").constData()) << quick << Move << QRectF(13, 18, 30, 40);
        QTest::newRow((kind + "one side").constData()) << quick << SetWidth << QRectF(10, 20, 7.5, 40);
        QTest::newRow((kind + "whole rect").constData()) << quick << SetRect << QRectF(1, 2, 3, 4);
    }
}

// Both kinds end in the same place: the quick item through its setters,
// the plain one through its properties.
void TestItemPlacement::placesEitherKindOfItem()
{
    QFETCH(bool, quick);
    QFETCH(Operation, operation);
    QFETCH(QRectF, expected);
    QQuickItem quickItem;
    PlainItem plainItem;
    // Both items are declared before the placement, so they are destroyed after it and the pointer
    // stays valid for the placement's whole life.
    const QPointer<QObject> item = quick ? static_cast<QObject*>(&quickItem) : &plainItem;
    const QString typeName = QStringLiteral("frame");
    WItemPlacement placement(item, typeName);
    // This common start rectangle is what every expected rect in the data rows is derived from.
    placement.setRect(QRectF(10, 20, 30, 40));

    switch (operation) {
    case ScaleX:
        placement.scale(2.0f, true);
        break;
    case ScaleY:
        placement.scale(2.0f, false);
        break;
    case Move:
        placement.moveBy(QPointF(3, -2));
        break;
    case SetWidth:
        placement.setGeometry("width", 7.5);
        break;
    case SetRect:
        // This row writes the expected rect itself, so it only checks that a whole rect comes back
        // unchanged from rect().
        placement.setRect(expected);
        break;
    }
    QCOMPARE(placement.rect(), expected);
    // Only the quick item can be cross-checked through its own accessors; the plain item is
    // checked through rect() alone.
    if (quick)
        QCOMPARE(QRectF(quickItem.position(), quickItem.size()), expected);
}

// A page that goes away holds an item that can wait; an item that cannot
// is left without a stray property nothing reads.
void TestItemPlacement::pageHiddenOnlyWhereDeclared()
{
    const QString typeName = QStringLiteral("frame");
    PlainItem plainItem;
    const QPointer<QObject> plain = &plainItem;
    WItemPlacement plainPlacement(plain, typeName);
    plainPlacement.setPageHidden(true);
    // Because m_pageHidden is MEMBER-bound, the write made by setPageHidden shows up in the field
    // at once.
    QVERIFY(plainItem.m_pageHidden);
    plainPlacement.setPageHidden(false);
    QVERIFY(!plainItem.m_pageHidden);

    QQuickItem quickItem;
    const QPointer<QObject> quick = &quickItem;
    WItemPlacement quickPlacement(quick, typeName);
    quickPlacement.setPageHidden(true);
    // A QObject property write on a name the class does not declare would create a dynamic
    // property, so an empty list shows that no such write reached the quick item.
    QVERIFY(quickItem.dynamicPropertyNames().isEmpty());
    QVERIFY(!quickItem.property(WItemPlacement::pageHiddenProperty).isValid());
}

SRA_TEST_MAIN(TestItemPlacement)
#include "tst_itemplacement.moc"
