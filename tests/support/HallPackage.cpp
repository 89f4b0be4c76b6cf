/*
 * Assembles a test package through UArchiveWriter from two fixture files of the application tests'
 * data folder plus a placeholder image; bytes and write both serialise a freshly built writer.
 */
#include "HallPackage.h"

#include <QFile>

namespace sra::test {

QByteArray HallPackage::fixture(const QString& name)
{
    QFile file(QStringLiteral(SRA_TESTS_DIR "/app/data/") + name);
    // A missing fixture aborts the test run through qFatal instead of producing an empty member.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

UArchiveWriter HallPackage::writer()
{
    UArchiveWriter writer;
    writer.addMember(QStringLiteral("/hall.cpf"), fixture(QStringLiteral("hall.cpf")));
    writer.addMember(QStringLiteral("/hall.mvt"), fixture(QStringLiteral("hall.mvt")));
    // The image member holds plain text bytes, not image data.
    writer.addMember(QStringLiteral("/images/logo.png"), QByteArray("not really a picture"));
    return writer;
}

QByteArray HallPackage::bytes()
{
    return writer().toByteArray();
}

bool HallPackage::write(const QString& path)
{
    QFile file(path);
    const QByteArray package = bytes();
    // Returns false if the file cannot be opened or if fewer bytes are written than the package
    // holds.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(package) == package.size();
}

} // namespace sra::test
