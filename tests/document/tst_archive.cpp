/*
 * Tests the package reader and the command-line package tool against good, damaged and hostile
 * packages. Each case builds package bytes with the writer or the hostile-package builder, writes
 * them into the working folder, and opens them through the archive singleton or the tool run as a
 * child process. It then compares the result, the error and warning texts, the files in the
 * extraction folder and every file elsewhere below the root folder. init and cleanup bracket every
 * test: settings, header and inflate limits are reset before it, and every "Archive*" entry beside
 * both extraction folders is removed after it. Most cases are rows of hostilePackages, which also
 * measure the peak memory and the bytes each open costs.
 */
#include "HostilePackage.h"
#include "ProcessIo.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "UArchive.h"
#include "UArchiveHeaderRecord.h"
#include "UArchiveWriter.h"
#include "UExtractionFolder.h"

#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QtEndian>

#include <functional>

#include <sys/resource.h>
#include <sys/time.h>

using sra::test::HostilePackage;
using sra::test::ProcessIo;
using sra::test::ScriptedPrompts;
using sra::test::TestEnvironment;

namespace {
// A member to pack: its name as stored in the package, written with a leading slash in most rows,
// and its uncompressed content.
struct Member
{
    QString name;
    QByteArray content;
};

// Relative path below the extraction folder -> content.
using Files = QMap<QString, QByteArray>;

// What is in place before the row's package is opened.
enum class Before {
    // Nothing is prepared, so the row's package is opened straight after init, with no chosen
    // folder in the settings.
    Nothing,
    GoodPackage,        // a good package is open
    UserArchiveChosen,  // "Path/Archive" names a folder whose "Archive" is the user's
    UserArchiveInWork,  // the working folder holds the user's "Archive"
    InsideFolder        // the row's package is a member of the open package
};

// The working folder of the current test. init makes it the current folder, and cleanup empties
// and recreates it after every test.
QString workFolder()
{
    return TestEnvironment::current()->workFolder();
}

// The folder under which hostilePackages and failedFallbackIsReported check that nothing was
// written outside the extraction folders. fallsBackToDocumentsSilently requires the Documents
// location to lie below it.
QString rootFolder()
{
    return TestEnvironment::current()->rootFolder();
}

// The extraction folder used when no folder is set, as roundTripsMembersByteForByte checks:
// "Archive" inside the application's local data location.
QString archiveFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/Archive");
}

// The extraction folder the reader falls back to when the chosen folder cannot take one, as the
// fallback tests expect.
QString documentsArchive()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Archive");
}

QString chosenFolder()
{
    return workFolder() + QStringLiteral("/chosen");
}

// Stores the folder the user chose under "Path/Archive" in the application's settings, which init
// clears before each test. extractsUnderSettingFolder shows the reader then extracts to "Archive"
// inside that folder.
void setArchiveSetting(const QString& folder)
{
    QSettings(QStringLiteral("Tarvik"), QStringLiteral("Sonmara Remote admin 3.1")).setValue("Path/Archive", folder);
}

// Writes a fixture below the working folder, making the folders of a nested name first, e.g.
// "chosen/Archive" makes the folder "chosen". A failed or short write ends the whole run, since
// every later check would rest on a file that is not there.
QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = workFolder() + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

// Serialises the members with the real writer in the order given. findFile and findFileContaining
// rows depend on that order.
QByteArray package(const QList<Member>& members)
{
    UArchiveWriter writer;
    for (const Member& member : members)
        writer.addMember(member.name, member.content);
    return writer.toByteArray();
}

QString writePackage(const QString& name, const QList<Member>& members)
{
    return writeFile(name, package(members));
}

// A file that cannot be opened reads as "<missing>", so a comparison with expected content fails
// visibly instead of matching an empty member.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A folder zipped by a common tool and named ".cpz".
QByteArray zippedFolder()
{
    // Read from the test data folder. The result is empty when the fixture cannot be opened, and
    // the rows that use it then test an empty file.
    QFile file(QStringLiteral(SRA_TEST_DATA_DIR "/zipped-folder.cpz"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A fixed seed of 7 gives the same bytes on every run. Random bytes barely compress, so a large
// member takes its full size in the package.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& byte : bytes)
        byte = char(generator.generate());
    return bytes;
}

// Gives the four-byte big-endian length that starts a member's data block. The hand-written
// package shows the same field as 00000002 before the stream of "hi".
QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

// Every file below the folder, except those below `except` when given.
QStringList filesBelow(const QString& folder, const QStringList& except = {})
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The excluded folder is matched with a trailing slash, so only files inside it are left
        // out. A sibling such as "Archive.new-x" next to an excluded "Archive" still counts.
        const bool excepted = std::any_of(except.begin(), except.end(), [&path](const QString& skipped) {
            return path.startsWith(skipped + QLatin1Char('/'));
        });
        if (!excepted)
            files << path;
    }
    // The iterator gives no fixed order. Sorting lets two listings of the same files compare
    // equal.
    files.sort();
    return files;
}

// Every file and folder below the folder, relative to it.
QStringList entriesBelow(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // Drops the folder and its slash, e.g. folder "/w/empty" and entry "/w/empty/a/b" give "a/b".
    while (it.hasNext())
        entries << it.next().mid(folder.size() + 1);
    entries.sort();
    return entries;
}

// The extracted files of the folder and their contents, without the marker.
Files extractedFiles(const QString& folder)
{
    Files files;
    // Rows that fail before any extraction folder exists pass an empty folder. They get an empty
    // map instead of a listing of the current folder.
    if (folder.isEmpty())
        return files;
    for (const QString& path : filesBelow(folder)) {
        const QString relative = path.mid(folder.size() + 1);
        // The marker is the reader's own file, so the expected maps of the rows list only members.
        if (relative != UExtractionFolder::markerName())
            files.insert(relative, readFile(path));
    }
    return files;
}

// Staging and replaced folders left beside the extraction folders.
QStringList leftoversBeside()
{
    QStringList leftovers;
    // "Archive.*" needs a dot after "Archive", so the extraction folder itself is never counted,
    // only staging and replaced folders beside it.
    for (const QString& folder : { archiveFolder(), documentsArchive() })
        leftovers << QFileInfo(folder).absoluteDir().entryList({ QStringLiteral("Archive.*") },
                                                               QDir::AllEntries | QDir::Hidden | QDir::System);
    return leftovers;
}

// Memory a package may add to the peak: far below the 4 GiB and more that
// the hostile header fields declare. AddressSanitizer keeps freed memory
// aside (a quarantine of 256 MiB) and pads every allocation.
#if defined(__SANITIZE_ADDRESS__)
constexpr long peakAllowanceKiB = 1024 * 1024;
#else
// 64 MiB expressed in KiB. Without the sanitizer, a package may raise the peak by less than this.
constexpr long peakAllowanceKiB = 64 * 1024;
#endif

// The process's high-water mark of resident memory, read as KiB. It never falls, so
// hostilePackages compares it before and after one open.
long peakResidentKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct ToolRun
{
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Runs the package tool built beside the tests, in the working folder when
// one is given; exit code -1 when it did not run.
ToolRun runTool(const QStringList& arguments, const QString& workingFolder = QString())
{
    // The exit code stays -1 unless the tool finished normally.
    ToolRun run;
    QProcess tool;
    // An empty working folder leaves the child in the test's current folder.
    tool.setWorkingDirectory(workingFolder);
    // The tool is looked for in "../tools" relative to the folder of the test executable.
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/sra-cpz"), arguments);
    // A tool that crashes, cannot start or outlasts the wait of waitForFinished keeps exit code
    // -1. Its output is then not read.
    if (!tool.waitForFinished() || tool.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = tool.exitCode();
    run.output = tool.readAllStandardOutput();
    run.errors = tool.readAllStandardError();
    return run;
}

// The good package opened before a row: its files are what must survive a
// row that fails.
const QList<Member> goodMembers { { QStringLiteral("/good.cpf"), "good panel" },
                                  { QStringLiteral("/images/old.png"), "old image" } };
// The same files as goodMembers, keyed as extractedFiles reports them: relative to the extraction
// folder, with no leading slash.
const Files goodFiles { { QStringLiteral("good.cpf"), "good panel" }, { QStringLiteral("images/old.png"), "old image" } };
} // namespace

// Registers Before as a metatype so that it can be a column of hostilePackages_data.
Q_DECLARE_METATYPE(Before)

class TestArchive : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void isArchive_data();
    void isArchive();
    void readsHandWrittenPackage();
    void roundTripsMembersByteForByte();
    void toolRoundTripsFolder();
    void toolTellsWhatItLeftOut_data();
    void toolTellsWhatItLeftOut();
    void findFileContaining_data();
    void findFileContaining();
    void findFile_data();
    void findFile();
    void packageWithoutMembers();
    void secondPackageReplacesFirstFolder();
    void bareFileKeepsPreviousPackage();
    void extractsUnderSettingFolder_data();
    void extractsUnderSettingFolder();
    void fallsBackToDocumentsSilently();
    void failedFallbackIsReported_data();
    void failedFallbackIsReported();
    void linkNamedArchiveIsNotFollowed();
    void crashLeftoversAreRemoved();
    void hostilePackages_data();
    void hostilePackages();
    void memberNamesMakeNothingOutside_data();
    void memberNamesMakeNothingOutside();

private:
    // Created anew for each test. Tests check that its shown list stays empty, meaning the reader
    // prompted for nothing.
    ScriptedPrompts* m_pPrompts = nullptr;
};

void TestArchive::init()
{
    m_pPrompts = new ScriptedPrompts;
    // A chosen folder set by an earlier test must not redirect this test's extraction.
    QSettings(QStringLiteral("Tarvik"), QStringLiteral("Sonmara Remote admin 3.1")).clear();
    UArchive::instance()->header().clear();
    // hostilePackages lowers these limits for some rows, so every test starts from the defaults
    // again.
    UArchive::instance()->header().setInflateLimits(UArchiveHeader::defaultMemberLimit,
                                                    UArchiveHeader::defaultTotalLimit);
    // memberNamesMakeNothingOutside makes another folder current. Each test must begin in the
    // working folder.
    QDir::setCurrent(workFolder());
}

void TestArchive::cleanup()
{
    delete m_pPrompts;
    m_pPrompts = nullptr;
    // The current folder may lie inside the working folder that is about to be removed, so the
    // working folder is made current again first.
    QDir::setCurrent(workFolder());
    // Both the default and the Documents extraction folders are cleared, along with any staging,
    // replaced or user folders beside them, so the next test starts without an extraction folder.
    for (const QString& folder : { archiveFolder(), documentsArchive() }) {
        const QDir parent = QFileInfo(folder).absoluteDir();
        for (const QString& entry : parent.entryList({ QStringLiteral("Archive*") },
                                                     QDir::AllEntries | QDir::Hidden | QDir::System)) {
            // A link goes itself, not what it points to.
            if (!QFileInfo(parent.filePath(entry)).isSymLink())
                QDir(parent.filePath(entry)).removeRecursively();
            // Removes files and links themselves. For a folder already removed above, the call
            // finds nothing.
            QFile::remove(parent.filePath(entry));
        }
    }
    // The working folder is recreated empty for the next test.
    QDir(workFolder()).removeRecursively();
    QDir().mkpath(workFolder());
}

void TestArchive::isArchive_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<bool>("package");

    // Each row is the first bytes of a file, named by what they are, and whether the reader takes
    // them for a package.
    QTest::newRow("XML declaration") << QByteArray::fromHex("3C3F786D6C") << false;
    QTest::newRow("UTF-8 mark then <") << QByteArray::fromHex("EFBBBF3C3F") << false;
    QTest::newRow("UTF-16LE mark then <") << QByteArray::fromHex("FFFE3C00") << false;
    QTest::newRow("UTF-16BE mark then <") << QByteArray::fromHex("FEFF003C") << false;
    QTest::newRow("magic word") << QByteArray::fromHex("1000000000000000") << true;
    QTest::newRow("PNG image") << QByteArray::fromHex("89504E470D0A1A0A") << true;
    QTest::newRow("0x3C bits in a larger first byte") << QByteArray::fromHex("BE000000") << false;
    // Fewer than four bytes is never a package, even when they begin like the "magic word" row.
    QTest::newRow("three bytes") << QByteArray::fromHex("100000") << false;
    QTest::newRow("empty file") << QByteArray() << false;
}

void TestArchive::isArchive()
{
    QFETCH(QByteArray, start);
    QFETCH(bool, package);
    // Each row's bytes are written as a file, since the check reads a path.
    QCOMPARE(UArchive::isArchive(writeFile(QStringLiteral("probe.bin"), start)), package);
    // A path that does not exist is not a package, and the check still gives an answer instead of
    // failing.
    QVERIFY(!UArchive::isArchive(workFolder() + QStringLiteral("/no-such-file.cpz")));
}

// Written byte by byte, so that the reader is checked against the format and
// not only against the writer: little-endian magic, big-endian numbers,
// UTF-16LE names.
void TestArchive::readsHandWrittenPackage()
{
    // The offset is the table size: 4 magic + 4 count + 4 name length + 8 name + 4 offset + 4 size
    // = 28. The size 14 is the 4-byte length field plus the 10-byte stream after it.
    const QByteArray package = QByteArray::fromHex(
        "10000000"                 // magic 16, little-endian
        "00000001"                 // one member
        "00000004"                 // name length: 4 code units
        "2F00 6100 2E00 7400"      // "/a.t"
        "0000001C"                 // offset 28
        "0000000E"                 // size 14
        "00000002 789CCBC80400013B00D2"); // "hi"
    QVERIFY(UArchive::instance()->open(writeFile(QStringLiteral("hand.cpz"), package)));
    QCOMPARE(UArchive::instance()->header().records().size(), 1);
    QCOMPARE(UArchive::instance()->header().records().constFirst().name(), QStringLiteral("/a.t"));
    // The member name, leading slash included, is appended to the extraction folder as the file's
    // path.
    QCOMPARE(readFile(archiveFolder() + QStringLiteral("/a.t")), QByteArray("hi"));
}

void TestArchive::roundTripsMembersByteForByte()
{
    // The members cover a text with CR-LF line ends, 1 MiB of random bytes, an empty file, and
    // folder and file names outside ASCII.
    const QList<Member> members = {
        { QStringLiteral("/panel.cpf"), QByteArray("<?xml version=\"1.0\"?>\r\n<Project/>\r\n") },
        { QStringLiteral("/images/logo.png"), randomBytes(1 << 20) },
        { QStringLiteral("/empty.txt"), QByteArray() },
        { QStringLiteral("/B\u00fchne/\u00dcbersicht.mvt"), QByteArray(70000, 'x') },
    };
    QVERIFY(UArchive::instance()->open(writePackage(QStringLiteral("round.cpz"), members)));
    // A package whose every member was written gives neither an error nor a warning text.
    QCOMPARE(UArchive::instance()->error(), UArchive::NoError);
    QCOMPARE(UArchive::instance()->warningString(), QString());
    for (const Member& member : members)
        QCOMPARE(readFile(archiveFolder() + member.name), member.content);
    // With the settings cleared by init, the default folder is the one used.
    QCOMPARE(UArchive::instance()->header().extractionFolder(), archiveFolder());
}

void TestArchive::toolRoundTripsFolder()
{
    const QString source = workFolder() + QStringLiteral("/tool-source");
    writeFile(QStringLiteral("tool-source/show.cpf"), "<Project/>");
    writeFile(QStringLiteral("tool-source/images/logo.png"), randomBytes(5000));
    const QString package = workFolder() + QStringLiteral("/tool.cpz");
    const QString target = workFolder() + QStringLiteral("/tool-target");

    // pack takes a source folder and a package path. Exit code 0 is success.
    QCOMPARE(runTool({ QStringLiteral("pack"), source, package }).exitCode, 0);
    const ToolRun listing = runTool({ QStringLiteral("list"), package });
    QCOMPARE(listing.exitCode, 0);
    // The listing names members by their path inside the package, with a leading slash.
    QVERIFY(listing.output.contains("/images/logo.png"));
    QCOMPARE(runTool({ QStringLiteral("unpack"), package, target }).exitCode, 0);

    for (const QString& name : { QStringLiteral("/show.cpf"), QStringLiteral("/images/logo.png") })
        QCOMPARE(readFile(target + name), readFile(source + name));
    // A panel file is not a package, so listing it exits with 1.
    QCOMPARE(runTool({ QStringLiteral("list"), source + QStringLiteral("/show.cpf") }).exitCode, 1);
}

void TestArchive::toolTellsWhatItLeftOut_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QByteArray>("errors");

    // A declared length of 4 followed by bytes that the rows expect not to decompress.
    const QByteArray corrupt = bigEndian(4) + QByteArray::fromHex("789C DEADBEEF 0000");
    // The damaged member is still written, but empty. Only the good member is reported as written,
    // and exit code 1 says something was left out.
    QTest::newRow("damaged member")
        << HostilePackage().add("/good.cpf", "good").addBlock("/bad.png", corrupt).bytes() << 1
        << QStringList { "/good.cpf" } << QByteArray("/bad.png: damaged, left empty");
    QTest::newRow("refused name")
        << HostilePackage().add("/../evil.txt", "evil").add("/good.cpf", "good").bytes() << 1
        << QStringList { "/good.cpf" }
        << QByteArray("/../evil.txt: not extracted, its name is no path inside the extraction folder");
    // Thirty-two "d/" levels, one more than the "31 levels of folders" row of hostilePackages
    // accepts.
    const QString deep = "/" + QStringLiteral("d/").repeated(32) + "deep.txt";
    QTest::newRow("name too deep")
        << HostilePackage().add(deep, "deep").add("/good.cpf", "good").bytes() << 1 << QStringList { "/good.cpf" }
        << (deep + ": not extracted, its name is nested 32 folders deep or more").toUtf8();
    QTest::newRow("two bytes") << QByteArray("\x10\x00", 2) << 1 << QStringList()
                               << QByteArray("too short to be a package");
    QTest::newRow("XML file") << QByteArray("<?xml version=\"1.0\"?><Project/>") << 1 << QStringList()
                              << QByteArray("not a package (it starts like an XML file)");
    QTest::newRow("zipped folder") << zippedFolder() << 1 << QStringList()
                                   << QByteArray("The file is a ZIP archive, not a control-panel package: ");
    QTest::newRow("PNG image") << QByteArray::fromHex("89504E470D0A1A0A0000000D49484452") << 1 << QStringList()
                               << QByteArray("The file is not a control-panel package or panel file: ");
    // The count field is read as an unsigned number, so the row expects 4294967295 members, over
    // the 65536 allowed.
    QTest::newRow("damaged member table")
        << QByteArray::fromHex("10000000FFFFFFFF") << 1 << QStringList()
        << QByteArray("The package is damaged and cannot be opened: \nit declares 4294967295 members, more than 65536");
    // A package with every member written is the only row that exits with 0 and writes nothing to
    // the error stream.
    QTest::newRow("every member written") << package({ { "/good.cpf", "good" } }) << 0
                                          << QStringList { "/good.cpf" } << QByteArray();
}

void TestArchive::toolTellsWhatItLeftOut()
{
    QFETCH(QByteArray, package);
    QFETCH(int, exitCode);
    QFETCH(QStringList, listed);
    QFETCH(QByteArray, errors);
    // The target folder does not exist before the run. Filenames in the tool's output must be
    // below it.
    const QString target = workFolder() + QStringLiteral("/unpacked");

    const ToolRun run = runTool({ QStringLiteral("unpack"), writeFile(QStringLiteral("tool.cpz"), package), target });
    QCOMPARE(run.exitCode, exitCode);
    QStringList expected;
    for (const QString& name : listed)
        expected << target + name;
    // Standard output holds one full path per written file, in member order.
    QCOMPARE(QString::fromUtf8(run.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    // Each line expected is found, the path left out.
    for (const QByteArray& line : errors.split('\n'))
        QVERIFY2(run.errors.contains(line), run.errors.constData());
    // Apart from the target, the working folder must still hold only the package. A refused name
    // must create nothing beside it.
    QCOMPARE(filesBelow(workFolder(), { target }), QStringList { workFolder() + QStringLiteral("/tool.cpz") });
}

void TestArchive::findFileContaining_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found");

    // The text is looked for anywhere in the member name, not only at its end. The first member in
    // package order wins, so the backup listed before "/show.cpf" is found.
    QTest::newRow("suffix also matches a backup listed first") << ".cpf" << "/show.cpf.bak";
    QTest::newRow("design") << ".mvt" << "/design.mvt";
    // Matching is case-sensitive, so ".MVT" finds no "/design.mvt".
    QTest::newRow("case-sensitive") << ".MVT" << "";
    QTest::newRow("none") << ".txt" << "";
    // Folder parts of the name count too.
    QTest::newRow("folder part of the path") << "/images/" << "/images/logo.png";
}

void TestArchive::findFileContaining()
{
    QFETCH(QString, text);
    QFETCH(QString, found);
    QVERIFY(UArchive::instance()->open(writePackage(QStringLiteral("find.cpz"), {
        { QStringLiteral("/show.cpf.bak"), "old" },
        { QStringLiteral("/show.cpf"), "new" },
        { QStringLiteral("/design.mvt"), "design" },
        { QStringLiteral("/images/logo.png"), "logo" },
    })));
    // A row with no match expects a null string, not the extraction folder alone.
    const QString expected = found.isEmpty() ? QString() : archiveFolder() + found;
    QCOMPARE(UArchive::instance()->findFileContaining(text), expected);
}

void TestArchive::findFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("member");

    // Only the last folder and file name of the request matter here: "../images/logo.png" finds
    // "/img/logo.png" in another folder.
    QTest::newRow("other folder, same file name") << "../images/logo.png" << "/img/logo.png";
    // Two members share the file name. The one earlier in package order, "/img/Photo.png", is
    // returned.
    QTest::newRow("first in member order") << "x/Photo.png" << "/img/Photo.png";
    // A name with no slash finds nothing, although a member of that file name exists.
    QTest::newRow("bare file name has no slash") << "logo.png" << "";
    QTest::newRow("letter case differs") << "../images/Logo.png" << "";
    QTest::newRow("extension counts") << "../images/logo.jpg" << "";
    QTest::newRow("unknown") << "../images/none.png" << "";
}

void TestArchive::findFile()
{
    QFETCH(QString, name);
    QFETCH(QString, member);
    QVERIFY(UArchive::instance()->open(writePackage(QStringLiteral("images.cpz"), {
        { QStringLiteral("/img/logo.png"), "logo" },
        { QStringLiteral("/img/Photo.png"), "photo" },
        { QStringLiteral("/other/Photo.png"), "other photo" },
    })));
    QString text = name;
    // The name is passed in and out. On success it is replaced by the file URL of the extracted
    // member, and on failure it is left as given.
    QCOMPARE(UArchive::instance()->findFile(text), !member.isEmpty());
    if (member.isEmpty()) {
        QCOMPARE(text, name);
    } else {
        QCOMPARE(text, QUrl::fromLocalFile(archiveFolder() + member).toString());
        QVERIFY(QUrl(text).isLocalFile());
        // The URL must name a local file that exists, not only have the right text.
        QVERIFY(QFile::exists(QUrl(text).toLocalFile()));
    }
}

void TestArchive::packageWithoutMembers()
{
    // The magic word followed by a count of zero is a valid package with no members.
    QVERIFY(UArchive::instance()->open(writeFile(QStringLiteral("none.cpz"), QByteArray::fromHex("1000000000000000"))));
    QVERIFY(UArchive::instance()->header().records().isEmpty());
    QCOMPARE(UArchive::instance()->findFileContaining(QStringLiteral(".cpf")), QString());
    // The extraction folder exists but holds only the marker.
    QCOMPARE(extractedFiles(archiveFolder()), Files());
}

void TestArchive::secondPackageReplacesFirstFolder()
{
    QVERIFY(UArchive::instance()->open(writePackage(QStringLiteral("first.cpz"), { { QStringLiteral("/first.cpf"), "1" } })));
    // A file the package did not bring is put in the first extraction folder.
    QVERIFY(QFile(archiveFolder() + QStringLiteral("/stray.txt")).open(QIODevice::WriteOnly));
    QVERIFY(UArchive::instance()->open(writePackage(QStringLiteral("second.cpz"), { { QStringLiteral("/second.cpf"), "2" } })));

    // The stray file and "first.cpf" are gone. The second package replaces the folder whole
    // instead of adding to it.
    QCOMPARE(extractedFiles(archiveFolder()), (Files { { "second.cpf", "2" } }));
    QCOMPARE(UArchive::instance()->findFileContaining(QStringLiteral(".cpf")), archiveFolder() + QStringLiteral("/second.cpf"));
    QCOMPARE(UArchive::instance()->path(), workFolder() + QStringLiteral("/second.cpz"));
    // Replacing the folder leaves no staging or replaced folder beside it.
    QCOMPARE(leftoversBeside(), QStringList());
}

void TestArchive::bareFileKeepsPreviousPackage()
{
    const QString package = writePackage(QStringLiteral("kept.cpz"), { { QStringLiteral("/kept.cpf"), "kept" } });
    QVERIFY(UArchive::instance()->open(package));
    // A bare panel file is no package, so the open fails with NotAPackage.
    QVERIFY(!UArchive::instance()->open(writeFile(QStringLiteral("bare.cpf"), "<?xml version=\"1.0\"?><Project/>")));

    QCOMPARE(UArchive::instance()->error(), UArchive::NotAPackage);
    // The failed open keeps the earlier package's path and its extracted files, which are still
    // found.
    QCOMPARE(UArchive::instance()->path(), package);
    QCOMPARE(readFile(UArchive::instance()->findFileContaining(QStringLiteral(".cpf"))), QByteArray("kept"));
}

void TestArchive::extractsUnderSettingFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("setting");

    // The setting is stored with backslash separators. The reader must still reach the same
    // folder.
    QString backslashes = chosenFolder();
    backslashes.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QTest::newRow("absolute, with backslashes") << chosenFolder() << backslashes;
    // A plain folder below the working folder, not one of the resources.
    QTest::newRow("relative, starting with a colon") << workFolder() + QStringLiteral("/:chosen") << ":chosen";
}

// A folder the user chose keeps its meaning, and is made no deeper than its
// last part.
void TestArchive::extractsUnderSettingFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, setting);
    // The chosen folder must exist. "Archive" is made inside it, and the test expects no deeper
    // folders to be created.
    QDir().mkpath(folder);
    setArchiveSetting(setting);

    QVERIFY(UArchive::instance()->open(writePackage(QStringLiteral("chosen.cpz"), { { QStringLiteral("/a.cpf"), "a" } })));
    QCOMPARE(UArchive::instance()->header().extractionFolder(), folder + QStringLiteral("/Archive"));
    QCOMPARE(readFile(folder + QStringLiteral("/Archive/a.cpf")), QByteArray("a"));
    // The default folder is never created when a chosen folder works.
    QVERIFY(!QFileInfo::exists(archiveFolder()));
    // The marker sits in the new extraction folder, as in every folder the reader makes.
    QVERIFY(QFileInfo(folder + QStringLiteral("/Archive/") + UExtractionFolder::markerName()).isFile());
}

// A file of the user's named "Archive" in the chosen folder is left alone.
void TestArchive::fallsBackToDocumentsSilently()
{
    setArchiveSetting(chosenFolder());
    // A file named "Archive" takes the place where the extraction folder would go.
    const QString usersFile = writeFile(QStringLiteral("chosen/Archive"), "the user's own file");
    // The fallback location must lie below the root folder, so that cleanup and the root checks
    // cover it.
    QVERIFY(documentsArchive().startsWith(rootFolder()));

    // The reader logs a warning starting with the path it could not use, and the test expects
    // exactly one such message.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Package not extracted to " + QRegularExpression::escape(usersFile)));
    QVERIFY(UArchive::instance()->open(writePackage(QStringLiteral("fallback.cpz"), { { QStringLiteral("/a.cpf"), "a" } })));
    QCOMPARE(UArchive::instance()->header().extractionFolder(), documentsArchive());
    QCOMPARE(readFile(documentsArchive() + QStringLiteral("/a.cpf")), QByteArray("a"));
    QCOMPARE(readFile(usersFile), QByteArray("the user's own file"));
    // The fallback is silent: no prompt is shown.
    QVERIFY(m_pPrompts->shown.isEmpty());
}

void TestArchive::failedFallbackIsReported_data()
{
    QTest::addColumn<QString>("blocker");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("hint");

    const QString admin = QStringLiteral("Try running this application with Administrator priveleges.");
    // Each row blocks the Documents fallback in its own way and gives the start of the error text
    // and the hint that ends it.
    QTest::newRow("no Documents folder") << "no Documents" << "Could not access parent directory of: " << admin;
    QTest::newRow("Documents holds a file named Archive") << "file" << "Failed to create the directory: " << admin;
    QTest::newRow("Documents holds the user's folder Archive")
        << "folder" << "Unable to remove the existing directory at: "
        << "The folder holds files that this application did not put there; they are left as they are.";
}

// The chosen folder does not exist, so the Documents folder is the only
// place left.
void TestArchive::failedFallbackIsReported()
{
    QFETCH(QString, blocker);
    QFETCH(QString, message);
    QFETCH(QString, hint);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString moved = documents + QStringLiteral(".moved");
    setArchiveSetting(workFolder() + QStringLiteral("/missing"));
    // The Documents folder is renamed away, a file is put where "Archive" would go, or a folder
    // with the user's file "mine" is made there.
    if (blocker == QLatin1String("no Documents"))
        QVERIFY(QDir().rename(documents, moved));
    else if (blocker == QLatin1String("file"))
        QVERIFY(QFile(documentsArchive()).open(QIODevice::WriteOnly));
    else
        QVERIFY(QDir().mkpath(documentsArchive() + QStringLiteral("/mine")));
    // The guard renames the Documents folder back when the test leaves, even after a failed check.
    const auto restore = qScopeGuard([&] {
        if (blocker == QLatin1String("no Documents"))
            QDir().rename(moved, documents);
    });
    const QString package = writePackage(QStringLiteral("nowhere.cpz"), { { QStringLiteral("/a.cpf"), "a" } });
    // Every file below the root before the open. The failed open must leave this list unchanged.
    const QStringList before = filesBelow(rootFolder());

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Package not extracted to "));
    // Two warnings are expected, in this order: the chosen folder that failed, then the fallback
    // that failed.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^" + QRegularExpression::escape(message)));
    QVERIFY(!UArchive::instance()->open(package));
    QCOMPARE(UArchive::instance()->error(), UArchive::NoExtractionFolder);
    // The reader shows nothing itself: the shell reports its error text.
    QVERIFY(m_pPrompts->shown.isEmpty());
    const QString shown = UArchive::instance()->errorString();
    // The error text gives the message, then the path of the Documents extraction folder.
    QVERIFY2(shown.startsWith(message + documentsArchive()), qPrintable(shown));
    // The hint follows an empty line at the very end of the text.
    QVERIFY2(shown.endsWith(QStringLiteral("\n\n") + hint), qPrintable(shown));
    QCOMPARE(filesBelow(rootFolder()), before);
    if (blocker == QLatin1String("folder"))
        QVERIFY(QFileInfo(documentsArchive() + QStringLiteral("/mine")).isDir());
    // No package is open, so there is nothing to find.
    QCOMPARE(UArchive::instance()->findFileContaining(QStringLiteral(".cpf")), QString());
}

// A link in the place of the folder is neither followed nor removed.
void TestArchive::linkNamedArchiveIsNotFollowed()
{
    const QString precious = workFolder() + QStringLiteral("/precious");
    writeFile(QStringLiteral("precious/keep.txt"), "keep");
    QDir().mkpath(QFileInfo(archiveFolder()).absolutePath());
    // A symbolic link takes the place of the default extraction folder and points at a folder of
    // the user's.
    QVERIFY(QFile::link(precious, archiveFolder()));

    // The default place is refused with a warning, and the package goes to the Documents folder.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Package not extracted to "));
    QVERIFY(UArchive::instance()->open(writePackage(QStringLiteral("link.cpz"), { { QStringLiteral("/a.cpf"), "a" } })));
    // Nothing was written into or removed from the folder the link points to.
    QCOMPARE(filesBelow(precious), QStringList { precious + QStringLiteral("/keep.txt") });
    // The link itself is still there and still points where it did.
    QCOMPARE(QFileInfo(archiveFolder()).symLinkTarget(), precious);
    QCOMPARE(readFile(documentsArchive() + QStringLiteral("/a.cpf")), QByteArray("a"));
}

// A crash between extracting and swapping leaves a staging folder beside the
// extraction folder; the next package removes it once it is old, and leaves
// alone a young one (another instance may be filling it) and one that is
// not the program's.
void TestArchive::crashLeftoversAreRemoved()
{
    const QString parent = QFileInfo(archiveFolder()).absolutePath();
    // Makes a folder beside the extraction folder holding an image, with the marker when marked.
    // It then backdates its access and modification times by the given number of seconds.
    const auto leftover = [&parent](const QString& name, bool marked, qint64 ageSeconds) {
        const QString folder = parent + QLatin1Char('/') + name;
        QDir().mkpath(folder + QStringLiteral("/images"));
        QFile(folder + QStringLiteral("/images/a.png")).open(QIODevice::WriteOnly);
        if (marked)
            QFile(folder + QLatin1Char('/') + UExtractionFolder::markerName()).open(QIODevice::WriteOnly);
        const timeval times[2] = { { time(nullptr) - ageSeconds, 0 }, { time(nullptr) - ageSeconds, 0 } };
        utimes(QFile::encodeName(folder).constData(), times);
    };
    // 7200 seconds make a folder old, 60 seconds a young one. The last folder has no marker, so it
    // is not the program's.
    leftover(QStringLiteral("Archive.new-old"), true, 7200);
    leftover(QStringLiteral("Archive.old-old"), true, 7200);
    leftover(QStringLiteral("Archive.new-young"), true, 60);
    leftover(QStringLiteral("Archive.new-users"), false, 7200);

    QVERIFY(UArchive::instance()->open(writePackage(QStringLiteral("next.cpz"), { { QStringLiteral("/a.cpf"), "a" } })));
    // Both old marked folders are gone. The young one and the unmarked one stay, and "Archive" is
    // the new extraction folder.
    QCOMPARE(QDir(parent).entryList({ QStringLiteral("Archive*") }, QDir::Dirs),
             (QStringList { "Archive", "Archive.new-users", "Archive.new-young" }));
}

void TestArchive::hostilePackages_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<qint64>("memberLimit");
    QTest::addColumn<qint64>("totalLimit");
    QTest::addColumn<Before>("before");
    QTest::addColumn<int>("error");
    // Found in the error text after a failure, in the warning text after
    // success; an empty warning is expected when this is empty.
    QTest::addColumn<QString>("message");
    // The start of the warning logged, when one is.
    QTest::addColumn<QString>("log");
    // The files in the extraction folder afterwards, without the marker.
    QTest::addColumn<Files>("files");
    // Bytes the open may write, besides the log and the marker.
    QTest::addColumn<qint64>("maxWritten");

    // The default limits, which most rows keep. The rows' own texts show the member limit as
    // 268435456 bytes.
    const qint64 memberLimit = UArchiveHeader::defaultMemberLimit;
    const qint64 totalLimit = UArchiveHeader::defaultTotalLimit;
    const qint64 MiB = 1 << 20;
    // The start of each warning kind and of the error for a damaged table, as the user is shown
    // them.
    const QString refused = QStringLiteral("These files of the package were not extracted:\n");
    const QString emptied = QStringLiteral("These files of the package are damaged and were left empty:\n");
    const QString damaged = QStringLiteral("The package is damaged and cannot be opened: ");
    const Files good { { "good.cpf", "good" } };

    // Names that lead outside the folder, or are too long or too deep for
    // it: read, never written, and the log and the warning say which.
    const QString outside = QStringLiteral("its name is no path inside the extraction folder");
    // Each name with the reason given for refusing it. Every row puts the name before a good
    // member, which must still be extracted.
    const QList<QPair<QString, QString>> names {
        { QStringLiteral("/../evil.txt"), outside },
        { QStringLiteral("/a/../../evil.txt"), outside },
        { QStringLiteral("evil.txt"), outside },
        { QStringLiteral("/..\\evil.txt"), outside },
        { QStringLiteral("\\..\\..\\evil.txt"), outside },
        { QStringLiteral("//tmp/evil.txt"), outside },
        { QStringLiteral("/C:/evil.txt"), outside },
        { QStringLiteral("/c:evil.txt"), outside },
        { QStringLiteral("/.."), outside },
        { QStringLiteral("/"), outside },
        { QStringLiteral("/dir/"), outside },
        { QStringLiteral("/.sra-extraction"), outside },
        { QStringLiteral("/.sra-package/good.cpz"), outside },
        { "/" + QString(1024, 'n'), QStringLiteral("its name is longer than 1024 characters") },
        { "/" + QStringLiteral("d/").repeated(32) + "deep.txt", QStringLiteral("its name is nested 32 folders deep or more") },
    };
    // The box shows a very long name by its start and end only.
    const auto shown = [](const QString& name) {
        // Names over 80 characters are shown as 40 characters, an ellipsis and the last 39, making
        // 80 in all, e.g. the 1025-character name.
        return name.size() <= 80 ? name : name.left(40) + QChar(0x2026) + name.right(39);
    };
    // Each name gets one row: the package opens without error, the warning lists the name and its
    // reason, and the log line ends with the reason.
    for (const auto& [name, why] : names)
        QTest::newRow(qPrintable("name " + name.left(40)))
            << HostilePackage().add(name, "evil").add("/good.cpf", "good").bytes() << memberLimit << totalLimit
            << Before::Nothing << int(UArchive::NoError) << refused + shown(name) + ": " + why
            << "Package member " + QRegularExpression::escape(name) + " is not extracted: " + why + "$" << good << MiB;
    // A box lists 20 refused names at most, each with its reason.
    HostilePackage manyRefused;
    // Twenty-five refused names are followed by one good member.
    for (int i = 0; i < 25; ++i)
        manyRefused.add(QStringLiteral("/../evil%1.txt").arg(i), "evil");
    // The warning ends with the twentieth name, "evil19", and "and 5 more". The log pattern
    // expected is the one for the first name.
    QTest::newRow("25 refused names")
        << manyRefused.add("/good.cpf", "good").bytes() << memberLimit << totalLimit << Before::Nothing
        << int(UArchive::NoError) << "\n/../evil19.txt: " + outside + "\nand 5 more"
        << "Package member /\\.\\./evil0\\.txt is not extracted: " << good << MiB;
    // Backslashes in a name are read as separators inside the folder, so "\sub\evil.txt" becomes
    // "sub/evil.txt". There is neither warning nor log.
    QTest::newRow("backslash separators")
        << HostilePackage().add("\\sub\\evil.txt", "evil").add("/good.cpf", "good").bytes() << memberLimit
        << totalLimit << Before::Nothing << int(UArchive::NoError) << QString() << QString()
        << Files { { "sub/evil.txt", "evil" }, { "good.cpf", "good" } } << MiB;
    // Thirty-one folder levels are still accepted, one below the limit of the "name too deep"
    // rows.
    QTest::newRow("31 levels of folders")
        << HostilePackage().add("/" + QStringLiteral("d/").repeated(31) + "deep.cpf", "deep").bytes() << memberLimit
        << totalLimit << Before::Nothing << int(UArchive::NoError) << QString() << QString()
        << Files { { QStringLiteral("d/").repeated(31) + "deep.cpf", "deep" } } << MiB;

    // Member tables that do not fit the file, or break the format's rules:
    // nothing is extracted, the package before stays whole.
    UArchiveWriter writer;
    // Two small members give a correct table whose records the rows below change one at a time.
    writer.addMember(QStringLiteral("/a.cpf"), "a");
    writer.addMember(QStringLiteral("/b.cpf"), "b");
    const QList<UArchiveWriter::Record> records = writer.layout();
    // For tables that break the format: the open fails with Damaged, the log names the reason, and
    // the good package opened before keeps its files.
    const auto table = [&](const char* row, const QByteArray& bytes, const QString& reason) {
        QTest::newRow(row) << bytes << memberLimit << totalLimit << Before::GoodPackage << int(UArchive::Damaged)
                           << damaged << "Damaged package .*: " + QRegularExpression::escape(reason) << goodFiles << MiB;
    };
    // Re-serialises a copy of the correct records after the change is applied. The count written
    // may then disagree with the records.
    const auto changed = [&](const std::function<void(quint32&, QList<UArchiveWriter::Record>&)>& change) {
        quint32 count = quint32(records.size());
        QList<UArchiveWriter::Record> copy = records;
        change(count, copy);
        return UArchiveWriter::serialize(count, copy);
    };
    table("count 0xFFFFFFFF", changed([](quint32& count, auto&) { count = 0xFFFFFFFFu; }),
          "it declares 4294967295 members, more than 65536");
    // Three members are declared but only two records exist, so the third is read from what
    // follows the table.
    table("count one too many", changed([](quint32& count, auto&) { ++count; }), "the data of member 3 (");
    table("name length 0x7FFFFFFF", changed([](quint32&, auto& r) { r[1].nameLength = 0x7FFFFFFFu; }),
          "the name of member 2 does not fit the file");
    table("name length 0xFFFFFFFF", changed([](quint32&, auto& r) { r[0].nameLength = 0xFFFFFFFFu; }),
          "the name of member 1 does not fit the file");
    table("offset beyond the end", changed([](quint32&, auto& r) { r[1].offset = 0xFFFFFFF0u; }),
          "the data of member 2 (/b.cpf) lies beyond the end of the file");
    table("size beyond the end", changed([](quint32&, auto& r) { r[0].size = 0x7FFFFFFFu; }),
          "the data of member 1 (/a.cpf) lies beyond the end of the file");
    // Offset plus size ends one byte past the file, so even a single byte too many is caught.
    table("offset plus size one past the end", changed([](quint32&, auto& r) { r[1].size += 1; }),
          "the data of member 2 (/b.cpf) lies beyond the end of the file");
    // Thirty bytes hold the header and only part of the two records.
    table("cut inside the member table", writer.toByteArray().left(30), "it declares 2 members, more than the file can hold");
    // Four bytes hold the magic word and no count.
    table("magic word only", writer.toByteArray().left(4), "the file is too short for a member table");
    // One member over the 65536 allowed.
    table("65,537 members", HostilePackage().addShared("/m%1.png", 65537, qCompress("x")).bytes(),
          "it declares 65537 members, more than 65536");
    table("empty name", HostilePackage().add("/a.cpf", "a").add(QString(), "empty").bytes(),
          "member 2 has an empty name");
    table("duplicate name", HostilePackage().add("/a.cpf", "a").add("/b.png", "b").add("/a.cpf", "again").bytes(),
          "member 3 (/a.cpf) repeats the name of an earlier member");
    // "\img\a.png" names the same file as "/img/a.png" once backslashes count as separators, so it
    // is a repeat.
    table("two names, one file", HostilePackage().add("/img/a.png", "a").add("\\img\\a.png", "b").bytes(),
          "member 2 (\\img\\a.png) repeats the name of an earlier member");
    // The largest allowed count, 65536 members of "x" sharing one block, opens without a warning.
    // Up to 2 MiB may be written.
    Files many;
    for (int i = 1; i <= 65536; ++i)
        many.insert(QStringLiteral("m%1.png").arg(i), "x");
    QTest::newRow("65,536 members") << HostilePackage().addShared("/m%1.png", 65536, qCompress("x")).bytes()
                                    << memberLimit << totalLimit << Before::Nothing << int(UArchive::NoError)
                                    << QString() << QString() << many << 2 * MiB;

    // Files of another kind, whose first bytes happen to pass for a
    // package: told for what they are, nothing extracted.
    const auto otherKind = [&](const char* row, const QByteArray& bytes, const QString& text, const QString& reason) {
        QTest::newRow(row) << bytes << memberLimit << totalLimit << Before::GoodPackage << int(UArchive::NotRecognised)
                           << text << "Not a package .*: " + QRegularExpression::escape(reason) << goodFiles << MiB;
    };
    const QString zip = QStringLiteral("The file is a ZIP archive, not a control-panel package: ");
    otherKind("zipped folder", zippedFolder(), zip, "it is a ZIP archive");
    // The row's name says what this is: four signature bytes and 18 zero bytes, 22 bytes in all.
    otherKind("empty ZIP archive", QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'), zip, "it is a ZIP archive");
    otherKind("PNG image", QByteArray::fromHex("89504E470D0A1A0A0000000D49484452"),
              QStringLiteral("The file is not a control-panel package or panel file: "), "it declares");

    // Damaged data of a member that is neither panel nor design: left
    // empty, told once, the package opens.
    const QByteArray corrupt = bigEndian(4) + QByteArray::fromHex("789C DEADBEEF 0000");
    // Rows with a good panel and one damaged image. The image is left empty and the package opens.
    // A non-zero limit sets the member limit to it and the total to four times it, e.g. 4 MiB
    // gives 16 MiB.
    const auto image = [&](const char* row, const QByteArray& block, const QString& log, qint64 limit = 0) {
        QTest::newRow(row) << HostilePackage().add("/good.cpf", "good").addBlock("/bad.png", block).bytes()
                           << (limit ? limit : memberLimit) << (limit ? 4 * limit : totalLimit) << Before::GoodPackage
                           << int(UArchive::NoError) << emptied + "/bad.png"
                           << "Package member /bad.png " + QRegularExpression::escape(log)
                           << Files { { "good.cpf", "good" }, { "bad.png", "" } } << MiB;
    };
    image("corrupt zlib", corrupt, "does not decompress");
    image("zlib stream cut off", qCompress(randomBytes(5000)).left(2000), "does not decompress");
    image("empty block", QByteArray(), "does not decompress");
    // The declared length alone is over the member limit, so the block is refused before it is
    // inflated.
    image("declared length 4 GiB", HostilePackage::lyingBlock(0xFFFFFFFFu, "x"),
          "declares 4294967295 bytes, more than the limit of 268435456");
    image("declared one past the member limit", HostilePackage::lyingBlock(quint32(memberLimit + 1), "x"),
          "declares 268435457 bytes, more than the limit of 268435456");
    // Inflating stops once it passes the declared length, instead of producing the whole 1 MiB.
    image("declares 16 bytes, inflates 1 MiB", HostilePackage::zeroBlock(16, MiB),
          "inflates past its declared 16 bytes", 4 * MiB);
    image("declares 1000 bytes, inflates 10", HostilePackage::lyingBlock(1000, "0123456789"),
          "inflates to 10 bytes, not its declared 1000");
    // An empty stream that declares one byte is reported as a length mismatch.
    image("stream of nothing declares 1 byte", HostilePackage::zeroBlock(1, 0), "inflates to 0 bytes, not its declared 1");
    // A length field with no stream after it does not decompress when the length is 1.
    image("length field only declares 1 byte", bigEndian(1), "does not decompress");
    // A length field of 0 with nothing after it is a correct empty member: no warning, no log, and
    // the file exists empty.
    QTest::newRow("length field only") << HostilePackage().add("/good.cpf", "good").addBlock("/none.png", bigEndian(0)).bytes()
                                       << memberLimit << totalLimit << Before::Nothing << int(UArchive::NoError)
                                       << QString() << QString() << Files { { "good.cpf", "good" }, { "none.png", "" } } << MiB;

    // Members sharing one block: every byte inflated counts, kept or not.
    Files sharedFiles;
    // Forty members share one block that inflates to 1 MiB, with a total of 4 MiB. Members 1 to 4
    // use it all, so 5 onward meet a remaining limit of 0 and are left empty.
    for (int i = 1; i <= 40; ++i)
        sharedFiles.insert(QStringLiteral("%1.png").arg(i), i <= 4 ? QByteArray(MiB, '\0') : QByteArray());
    QTest::newRow("shared blocks past the total")
        << HostilePackage().addShared("/%1.png", 40, HostilePackage::zeroBlock(MiB, MiB)).bytes()
        << MiB << 4 * MiB << Before::Nothing << int(UArchive::NoError)
        << emptied + "/5.png\n/6.png" << "Package member /5.png declares 1048576 bytes, more than the limit of 0"
        << sharedFiles << 4 * MiB;
    // Each member declares 16 bytes, but its block would inflate to 64 MiB. All 40 are left empty,
    // and at most 64 KiB (plus the slack) may be written.
    QTest::newRow("shared lying blocks")
        << HostilePackage().addShared("/%1.png", 40, HostilePackage::zeroBlock(16, 64 * MiB)).bytes()
        << 64 * MiB << 256 * MiB << Before::Nothing << int(UArchive::NoError)
        << emptied + "/1.png" << "Package member /1.png inflates past its declared 16 bytes"
        << [] { Files files;
                for (int i = 1; i <= 40; ++i) files.insert(QStringLiteral("%1.png").arg(i), QByteArray());
                return files; }()
        << qint64(64 * 1024);

    // The panel and the design cannot be done without: the package fails and
    // the one before stays whole.
    QTest::newRow("damaged panel after a good package")
        << HostilePackage().addBlock("/show.cpf", corrupt).add("/images/logo.png", "logo").bytes() << memberLimit
        << totalLimit << Before::GoodPackage << int(UArchive::Damaged) << "\nIts file /show.cpf is damaged."
        << "Package member /show.cpf does not decompress" << goodFiles << MiB;
    // The design file is as needed as the panel: a design that inflates past its declared size
    // fails the package.
    QTest::newRow("damaged design after a good package")
        << HostilePackage().add("/show.cpf", "show").addBlock("/design.mvt", HostilePackage::zeroBlock(16, MiB)).bytes()
        << memberLimit << totalLimit << Before::GoodPackage << int(UArchive::Damaged)
        << "\nIts file /design.mvt is damaged." << "Package member /design.mvt inflates past its declared 16 bytes"
        << goodFiles << MiB;
    // A design declaring 250 MiB (262144000 bytes) is over the 16 MiB allowed for a design. The
    // open fails with TooLarge before writing anything, so the write allowance is 0.
    QTest::newRow("design larger than any real one after a good package")
        << HostilePackage().add("/show.cpf", "show").addBlock("/design.mvt", HostilePackage::lyingBlock(250 * MiB, "  ")).bytes()
        << memberLimit << totalLimit << Before::GoodPackage << int(UArchive::TooLarge)
        << "\nIts file /design.mvt is too large to be read. It holds 250.0 MB, more than the 16.0 MB"
        << "Package .* not opened: its member /design.mvt would inflate to 262144000 bytes, more than 16777216"
        << goodFiles << qint64(0);
    // A damaged image is not needed, so the package still opens, with the image empty and listed
    // in the warning.
    QTest::newRow("damaged image after a good package")
        << HostilePackage().add("/show.cpf", "show").addBlock("/images/logo.png", corrupt).add("/design.mvt", "design").bytes()
        << memberLimit << totalLimit << Before::GoodPackage << int(UArchive::NoError) << emptied + "/images/logo.png"
        << "Package member /images/logo.png does not decompress"
        << Files { { "show.cpf", "show" }, { "images/logo.png", "" }, { "design.mvt", "design" } } << MiB;

    // Folders that are not the program's own are left as they are.
    QTest::newRow("user's Archive folder chosen")
        << package({ { "/show.cpf", "show" } }) << memberLimit << totalLimit << Before::UserArchiveChosen
        << int(UArchive::NoError) << QString() << "Package not extracted to .*/chosen/Archive"
        << Files { { "show.cpf", "show" } } << MiB;
    // An "Archive" folder in the working folder is not an extraction place and is left alone.
    // There is no warning.
    QTest::newRow("user's Archive folder in the working folder")
        << package({ { "/show.cpf", "show" } }) << memberLimit << totalLimit << Before::UserArchiveInWork
        << int(UArchive::NoError) << QString() << QString() << Files { { "show.cpf", "show" } } << MiB;

    // The package lies in the folder it replaces: a copy goes with the new
    // folder, or the old folder stays when the package fails.
    const QByteArray inner = package({ { "/inner.cpf", "inner" } });
    // The row's package is a member of the open package. On success the new folder also holds a
    // copy of it under ".sra-package", so the package stays readable after its folder is replaced.
    QTest::newRow("package from inside the extraction folder")
        << inner << memberLimit << totalLimit << Before::InsideFolder << int(UArchive::NoError) << QString()
        << QString() << Files { { "inner.cpf", "inner" }, { ".sra-package/row.cpz", inner } } << 2 * MiB;
    // On failure the old folder stays as it was, the row's package included.
    QTest::newRow("damaged package from inside the extraction folder")
        << HostilePackage().addBlock("/inner.cpf", corrupt).bytes() << memberLimit << totalLimit
        << Before::InsideFolder << int(UArchive::Damaged) << "\nIts file /inner.cpf is damaged."
        << "Package member /inner.cpf does not decompress"
        << Files { { "outer.cpf", "outer" }, { "inner/row.cpz", HostilePackage().addBlock("/inner.cpf", corrupt).bytes() } }
        << MiB;
}

// Each row opens a package the way the program does and checks the answer,
// the text the user is given, the files on disk inside and outside the
// extraction folder, and what was written.
void TestArchive::hostilePackages()
{
    QFETCH(QByteArray, package);
    QFETCH(qint64, memberLimit);
    QFETCH(qint64, totalLimit);
    QFETCH(Before, before);
    QFETCH(int, error);
    QFETCH(QString, message);
    QFETCH(QString, log);
    QFETCH(Files, files);
    QFETCH(qint64, maxWritten);
    UArchive* pArchive = UArchive::instance();

    // Where the row's package is opened from. Only InsideFolder changes it.
    QString path = workFolder() + QStringLiteral("/row.cpz");
    QString previousPath;
    switch (before) {
    case Before::Nothing:
        break;
    case Before::GoodPackage:
        previousPath = writePackage(QStringLiteral("good.cpz"), goodMembers);
        QVERIFY(pArchive->open(previousPath));
        break;
    case Before::UserArchiveChosen:
        setArchiveSetting(chosenFolder());
        writeFile(QStringLiteral("chosen/Archive/keep.txt"), "the user's");
        break;
    case Before::UserArchiveInWork:
        writeFile(QStringLiteral("Archive/keep.txt"), "the user's");
        break;
    case Before::InsideFolder:
        // The row's package is packed inside an outer package and reached through the outer
        // package's extraction folder.
        previousPath = writePackage(QStringLiteral("outer.cpz"), { { "/outer.cpf", "outer" }, { "/inner/row.cpz", package } });
        QVERIFY(pArchive->open(previousPath));
        path = archiveFolder() + QStringLiteral("/inner/row.cpz");
        break;
    }
    // Every other row opens the package as a file in the working folder.
    if (before != Before::InsideFolder)
        writeFile(QStringLiteral("row.cpz"), package);
    // A failed open must leave the extraction folder as it is here.
    const QString previousFolder = pArchive->header().extractionFolder();
    // The row's limits are set only after the package before was opened, which uses the defaults.
    pArchive->header().setInflateLimits(memberLimit, totalLimit);
    // Every file outside both extraction folders. The open must add, change and remove none of
    // them.
    const QStringList outside = filesBelow(rootFolder(), { archiveFolder(), documentsArchive() });
    const long peakBefore = peakResidentKiB();
    const qint64 writtenBefore = ProcessIo::bytesWritten();

    // The expected warning is registered before the open so that it is matched and not printed.
    if (!log.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^" + log));
    // open returns true only for rows that expect NoError.
    QCOMPARE(pArchive->open(path), error == UArchive::NoError);
    const qint64 written = ProcessIo::bytesWritten() - writtenBefore;

    QCOMPARE(int(pArchive->error()), error);
    if (error == UArchive::NoError) {
        QCOMPARE(pArchive->errorString(), QString());
        // After success, a row with no message expects no warning text, and any other row expects
        // its message within the warning.
        QVERIFY2(message.isEmpty() ? pArchive->warningString().isEmpty() : pArchive->warningString().contains(message),
                 qPrintable(pArchive->warningString()));
        QVERIFY(QFile::exists(pArchive->path()));
        // The opened path holds the row's bytes. For InsideFolder this is the copy kept with the
        // new folder.
        QCOMPARE(readFile(pArchive->path()), package);
    } else {
        QVERIFY2(pArchive->errorString().contains(message), qPrintable(pArchive->errorString()));
        // After failure the error text names the path that was opened.
        QVERIFY(pArchive->errorString().contains(path));
        QCOMPARE(pArchive->warningString(), QString());
        // When nothing was opened before, nothing is required of path().
        QCOMPARE(pArchive->path(), previousPath.isEmpty() ? pArchive->path() : previousPath);
        QCOMPARE(pArchive->header().extractionFolder(), previousFolder);
    }
    const QString folder = pArchive->header().extractionFolder();
    // A chosen folder holding the user's files makes the reader fall back to Documents.
    if (before == Before::UserArchiveChosen)
        QCOMPARE(folder, documentsArchive());
    QCOMPARE(extractedFiles(folder), files);
    // When the row keeps "good.cpf", it must also be the panel found by a search.
    if (!files.isEmpty() && files.contains(QStringLiteral("good.cpf")))
        QCOMPARE(pArchive->findFileContaining(QStringLiteral(".cpf")), folder + QStringLiteral("/good.cpf"));
    // Nothing changed outside the extraction folders, and nothing was left
    // beside them.
    QCOMPARE(filesBelow(rootFolder(), { archiveFolder(), documentsArchive() }), outside);
    QCOMPARE(leftoversBeside(), QStringList());
    // When another folder was used, the default folder holds no extracted files.
    if (folder != archiveFolder())
        QCOMPARE(extractedFiles(archiveFolder()), Files());
    const long peakAdded = peakResidentKiB() - peakBefore;
    // The peak memory must not rise by the allowance or more. A 4 GiB declared length must never
    // be allocated.
    QVERIFY2(peakAdded < peakAllowanceKiB, qPrintable(QString::number(peakAdded)));
    // A negative difference is not checked. Otherwise up to 256 KiB of slack is allowed, e.g. a 1
    // MiB row may write 1310720 bytes.
    if (written >= 0)
        QVERIFY2(written <= maxWritten + 256 * 1024, qPrintable(QString::number(written)));
}

void TestArchive::memberNamesMakeNothingOutside_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("why");

    const QString outside = QStringLiteral("its name is no path inside the extraction folder");
    // The reason given for a colon in a name that starts with a separator.
    const QString colon = QStringLiteral("its name contains \":\", which names a drive, a stream or a resource, not a file");
    QTest::newRow("resource folder") << "/:evil/y.txt" << colon;
    QTest::newRow("resource root") << "/:/images/y.png" << colon;
    // Without a leading slash the general reason is given even when the name holds a colon.
    QTest::newRow("resource folder, no leading slash") << ":evil/y.txt" << outside;
    QTest::newRow("resource root, no leading slash") << ":/evil/y.txt" << outside;
    QTest::newRow("backslash, then a resource folder") << "\\:evil\\y.txt" << colon;
    // A name starting with two backslashes is refused as outside, like one starting with two
    // slashes.
    QTest::newRow("network share") << "\\\\host\\share\\y.txt" << outside;
    QTest::newRow("drive letter, backslashes") << "/C:\\evil\\y.txt" << outside;
    QTest::newRow("drive letter, no leading slash") << "C:\\evil\\y.txt" << outside;
    QTest::newRow("backslash parent") << "/..\\evil\\y.txt" << outside;
    QTest::newRow("backslash parents past a folder") << "/a\\..\\..\\evil\\y.txt" << outside;
    // A colon at any level of the name is refused, not only in its first part.
    QTest::newRow("colon in a nested folder") << "/a/:b/y.txt" << colon;
    QTest::newRow("colon in the file name") << "/images/a:b.png" << colon;
}

// A refused name makes no folder anywhere, whether the program opens the
// package or the tool unpacks it: not in the working folder (empty, so that
// anything made there shows), not beside the extraction folder, not inside
// it.
void TestArchive::memberNamesMakeNothingOutside()
{
    QFETCH(QString, name);
    QFETCH(QString, why);
    const QString package =
        writeFile(QStringLiteral("names.cpz"), HostilePackage().add(name, "evil").add("/good.cpf", "good").bytes());
    // An empty current folder makes any relative file or folder created from a refused name show
    // up.
    const QString empty = workFolder() + QStringLiteral("/empty");
    QVERIFY(QDir().mkpath(empty));
    QVERIFY(QDir::setCurrent(empty));
    // The parent of the default extraction folder is made to exist, so its entries can be listed
    // before the open.
    const QString parent = QFileInfo(archiveFolder()).absolutePath();
    QDir().mkpath(parent);
    const auto beside = [&parent] {
        QStringList entries = QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        entries.sort();
        return entries;
    };
    // The only entry that may be new beside the extraction folder is "Archive" itself.
    QStringList besideAfter = beside();
    if (!besideAfter.contains(QStringLiteral("Archive")))
        besideAfter << QStringLiteral("Archive");
    besideAfter.sort();

    // The pattern is anchored at both ends, so the log must give exactly this reason.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(
        "^Package member " + QRegularExpression::escape(name) + " is not extracted: " + QRegularExpression::escape(why) + "$"));
    QVERIFY(UArchive::instance()->open(package));
    QCOMPARE(entriesBelow(empty), QStringList());
    QCOMPARE(beside(), besideAfter);
    // Inside the extraction folder there is only the marker and the good member.
    QCOMPARE(entriesBelow(archiveFolder()), (QStringList { UExtractionFolder::markerName(), "good.cpf" }));
    // The warning lists the refused name once with its reason, and nothing more.
    QCOMPARE(UArchive::instance()->warningString(),
             QStringLiteral("These files of the package were not extracted:\n") + name + QStringLiteral(": ") + why);

    const QString target = workFolder() + QStringLiteral("/unpacked");
    // The tool runs with the empty folder as its working folder, so relative names it might create
    // would land there.
    const ToolRun run = runTool({ QStringLiteral("unpack"), package, target }, empty);
    QCOMPARE(run.exitCode, 1);
    const QString errors = QString::fromUtf8(run.errors);
    // The tool's error line for the name ends with the same reason as the reader's warning.
    QVERIFY2(errors.contains(name + QStringLiteral(": not extracted, ") + why + "\n"), qPrintable(errors));
    QCOMPARE(entriesBelow(empty), QStringList());
    // The tool writes only the good member and still exits with 1.
    QCOMPARE(entriesBelow(target), QStringList { "good.cpf" });
}

SRA_TEST_MAIN(TestArchive)
#include "tst_archive.moc"
