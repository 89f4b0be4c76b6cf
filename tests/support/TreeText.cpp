/*
 * Reads a whole text file as UTF-8, and compares a tree dump with the expected text line by line.
 */
#include "TreeText.h"

#include <QFile>
#include <QStringList>
#include <QTest>

#include <algorithm>

namespace sra::test {

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void compareTree(const QString& actual, const QString& expected)
{
    // The dump is logged only on a mismatch.
    if (actual != expected)
        qInfo().noquote() << "Tree read:\n" + actual;
    const QStringList actualLines = actual.split(QLatin1Char('\n'));
    const QStringList expectedLines = expected.split(QLatin1Char('\n'));
    // Common lines are compared first, so an extra or missing line shows up as a size mismatch
    // only once every shared line agrees.
    for (int i = 0; i < std::min(actualLines.size(), expectedLines.size()); ++i)
        QCOMPARE(actualLines.at(i), expectedLines.at(i));
    QCOMPARE(actualLines.size(), expectedLines.size());
}

} // namespace sra::test
