/*
 * Runs the layout check on small QML rows and compares the kinds of fault it finds with those each
 * row expects. rows_data gives each row as QML source with its expected kinds. rows builds that
 * row in a 240 by 120 view, checks it over the same area, and cuts each fault down to its kind
 * before comparing.
 */
#include "LayoutCheck.h"
#include "TestEnvironment.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include <memory>

using sra::test::LayoutCheck;

namespace {

// The kinds of the faults found, without their details.
QStringList kindsOf(const QStringList& faults)
{
    QStringList kinds;
    // Keeps the text before the first colon, so "a:b" gives "a"; a fault with no colon is kept
    // whole.
    for (const QString& fault : faults)
        kinds << fault.section(QLatin1Char(':'), 0, 0);
    return kinds;
}

} // namespace

// What the layout check says of wrapped texts and of names with their
// values, on rows made the way the dashboard's rows are, right and wrong.
class TestRowLayoutCheck : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
};

void TestRowLayoutCheck::rows_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("kinds");

    // One fixed pixel size in every row, so the widths below are set against a known text size.
    const QString font = QStringLiteral("font.pixelSize: 12; ");
    QTest::newRow("a word broken at the end of a line")
        << "Text { width: 50; wrapMode: Text.Wrap; " + font + "text: \"Temperature\" }"
        << QStringList{ "text word broken" };
    QTest::newRow("words wrapped between them")
        << "Text { width: 90; wrapMode: Text.WordWrap; " + font + "text: \"Amp Temp. CH 1 and CH 2\" }"
        << QStringList();
    QTest::newRow("a line broken after a hyphen")
        << "Text { width: 56; wrapMode: Text.Wrap; " + font + "text: \"Auto-Standby\" }" << QStringList();
    QTest::newRow("name and value on one line")
        << "Item { width: 200; height: 20; Text { " + font + "text: \"Fan\" } "
           "Text { x: 120; " + font + "text: \"Normal\" } }"
        << QStringList();
    QTest::newRow("the value on a line of its own, right-aligned")
        << "Item { width: 200; height: 40; Text { id: name; width: 200; " + font + "text: \"Active Source: 1\" } "
           "Text { x: 140; y: name.height + 1; " + font + "text: \"Analog 1\" } }"
        << QStringList();
    // The value starts halfway down the name, which wraps at a width of 60.
    QTest::newRow("the value beside the name's second line")
        << "Item { width: 200; height: 40; Text { id: name; width: 60; wrapMode: Text.WordWrap; " + font
            + "text: \"Active Source: 1\" } Text { x: 120; y: name.height / 2 + 1; " + font + "text: \"Analog 1\" } }"
        << QStringList{ "text value under its name" };
    QTest::newRow("the name wraps beside its value")
        << "Item { width: 200; height: 40; Text { width: 60; wrapMode: Text.WordWrap; " + font
            + "text: \"Active Source: 1\" } Text { x: 120; " + font + "text: \"Analog 1\" } }"
        << QStringList{ "text value under its name" };
}

void TestRowLayoutCheck::rows()
{
    QFETCH(QString, row);
    QFETCH(QStringList, kinds);
    QQuickView window;
    window.resize(240, 120);
    QQmlComponent component(window.engine());
    // The rows leave out the import, so it is added here; an empty URL means the source has no
    // file of its own.
    component.setData(("import QtQuick\n" + row).toUtf8(), QUrl());
    // setParentItem sets only the visual parent, so the pointer still deletes the row, before the
    // window.
    std::unique_ptr<QQuickItem> pRow(qobject_cast<QQuickItem*>(component.create()));
    // create gives null when the QML fails, and errorString says why.
    QVERIFY2(pRow, qPrintable(component.errorString()));
    pRow->setParentItem(window.contentItem());

    LayoutCheck check(QRectF(0, 0, 240, 120));
    check.checkItems(pRow.get());
    // The match is exact and in order; an empty list expects no faults, and a mismatch prints the
    // full report.
    QVERIFY2(kindsOf(check.faults()) == kinds, qPrintable(LayoutCheck::report(check.faults())));
}

SRA_TEST_MAIN(TestRowLayoutCheck)
#include "tst_rowlayoutcheck.moc"
