// sra-cpz: packs a folder into a control-panel package, lists a package's
// members, or unpacks them into a folder, with the program's own reader.

#include "UArchive.h"
#include "UArchiveHeader.h"
#include "UArchiveHeaderRecord.h"
#include "UArchiveWriter.h"
#include "UPlainPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {
enum ExitCode { Done = 0, Failed = 1, Usage = 2 };

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

int usage()
{
    err() << "usage: sra-cpz pack <folder> <package.cpz>\n"
             "       sra-cpz list <package.cpz>\n"
             "       sra-cpz unpack <package.cpz> <folder>\n";
    return Usage;
}

int pack(const QString& folder, const QString& package)
{
    if (!QFileInfo(folder).isDir()) {
        err() << folder << ": no such folder\n";
        return Failed;
    }
    UArchiveWriter writer;
    QString error;
    if (!writer.addFolder(folder, &error) || !writer.write(package, &error)) {
        err() << error << "\n";
        return Failed;
    }
    return Done;
}

// Opens the package and reads its member table; false after telling why.
bool readPackage(QFile& file, UArchiveHeader& header)
{
    if (!file.open(QIODevice::ReadOnly)) {
        err() << file.fileName() << ": " << file.errorString() << "\n";
        return false;
    }
    // The first four bytes tell a package from an XML file.
    if (file.size() < 4) {
        err() << file.fileName() << ": too short to be a package\n";
        return false;
    }
    if (!UArchive::isArchive(file.fileName())) {
        err() << file.fileName() << ": not a package (it starts like an XML file)\n";
        return false;
    }
    // The program's own test and words: a ZIP archive or another kind of
    // file is told apart from a damaged package, whose fault is named.
    QString text;
    QString reason;
    const UArchive::Error error = UArchive::readMemberTable(file, file.fileName(), header, &text, &reason);
    if (error == UArchive::NoError)
        return true;
    err() << text << "\n";
    if (error == UArchive::Damaged)
        err() << reason << "\n";
    return false;
}

int list(const QString& package)
{
    QFile file(package);
    UArchiveHeader header;
    if (!readPackage(file, header))
        return Failed;
    for (const UArchiveHeaderRecord& record : header.records())
        out() << record.offset() << "\t" << record.size() << "\t" << record.name() << "\n";
    return Done;
}

// ", " and why a member's name is refused, when it is.
QString refusal(const QString& name)
{
    const QString why = UArchiveHeaderRecord::refusalText(name);
    return why.isEmpty() ? QString() : QStringLiteral(", ") + why;
}

// Lists the files it wrote; a member refused or left empty is told on the
// error stream and fails the command.
int unpack(const QString& package, const QString& folderArgument)
{
    // The folder as the file system reads it, never one of the resources.
    const QString folder = UPlainPath::absolute(folderArgument);
    QFile file(package);
    UArchiveHeader header;
    if (!readPackage(file, header))
        return Failed;
    if (!QDir().mkpath(folder)) {
        err() << folderArgument << ": cannot create the folder\n";
        return Failed;
    }
    header.extractInto(file, folder);
    int missing = 0;
    for (const UArchiveHeaderRecord& record : header.records()) {
        switch (record.outcome()) {
        case UArchiveHeaderRecord::Extracted:
            out() << record.localPath() << "\n";
            break;
        case UArchiveHeaderRecord::Emptied:
            err() << record.name() << ": damaged, left empty\n";
            ++missing;
            break;
        case UArchiveHeaderRecord::Refused:
        case UArchiveHeaderRecord::NotExtracted:
            err() << record.name() << ": not extracted" << refusal(record.name()) << "\n";
            ++missing;
            break;
        }
    }
    return missing == 0 ? Done : Failed;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    const QString command = arguments.value(0);
    if (command == QLatin1String("pack") && arguments.size() == 3)
        return pack(arguments.at(1), arguments.at(2));
    if (command == QLatin1String("list") && arguments.size() == 2)
        return list(arguments.at(1));
    if (command == QLatin1String("unpack") && arguments.size() == 3)
        return unpack(arguments.at(1), arguments.at(2));
    return usage();
}
