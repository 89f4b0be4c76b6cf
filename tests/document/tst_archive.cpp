#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "UArchive.h"
#include "UArchiveHeaderRecord.h"
#include "UArchiveWriter.h"

#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QtEndian>

#include <functional>

#include <sys/resource.h>
#include <zlib.h>

using sra::test::ScriptedPrompts;
using sra::test::TestEnvironment;

namespace {
struct Member
{
    QString name;
    QByteArray content;
};

QString workFolder()
{
    return TestEnvironment::current()->workFolder();
}

QString archiveFolder()
{
    return workFolder() + QStringLiteral("/Archive");
}

QString documentsArchive()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Archive");
}

QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = workFolder() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

QString writePackage(const QString& name, const QList<Member>& members)
{
    UArchiveWriter writer;
    for (const Member& member : members)
        writer.addMember(member.name, member.content);
    return writeFile(name, writer.toByteArray());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& byte : bytes)
        byte = char(generator.generate());
    return bytes;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A data block that claims the given inflated length and holds a zlib
// stream of `zeros` zero bytes, made a chunk at a time.
QByteArray zeroBlock(quint32 claimedLength, qint64 zeros)
{
    z_stream stream {};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    const QByteArray input(1 << 20, '\0');
    QByteArray block = bigEndian(claimedLength);
    char output[1 << 16];
    int flush = Z_NO_FLUSH;
    do {
        const qint64 take = qMin<qint64>(zeros, input.size());
        zeros -= take;
        flush = zeros == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
        stream.avail_in = uInt(take);
        do {
            stream.next_out = reinterpret_cast<Bytef*>(output);
            stream.avail_out = sizeof(output);
            deflate(&stream, flush);
            block.append(output, qsizetype(sizeof(output) - stream.avail_out));
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return block;
}

// Every file below the folder, except those below `except` when given.
QStringList filesBelow(const QString& folder, const QString& except = QString())
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (except.isEmpty() || !path.startsWith(except + QLatin1Char('/')))
            files << path;
    }
    files.sort();
    return files;
}

long peakResidentKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs the package tool built beside the tests; its exit code, -1 when it
// did not run.
int runTool(const QStringList& arguments, QByteArray* pOutput = nullptr)
{
    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/sra-cpz"), arguments);
    if (!tool.waitForFinished() || tool.exitStatus() != QProcess::NormalExit)
        return -1;
    if (pOutput)
        *pOutput = tool.readAllStandardOutput();
    return tool.exitCode();
}
} // namespace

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
    void findFileContaining_data();
    void findFileContaining();
    void findFile_data();
    void findFile();
    void packageWithoutMembers();
    void secondPackageReplacesFirstFolder();
    void bareFileKeepsPreviousPackage();
    void damagedPackageKeepsPreviousPackage();
    void extractsUnderSettingFolder();
    void fallsBackToDocumentsSilently();
    void failedFallbackIsReported_data();
    void failedFallbackIsReported();
    void linkNamedArchiveIsNotFollowed();
    void hostilePackages_data();
    void hostilePackages();
    void memberInflatingPastLimitIsLeftEmpty();
    void membersTogetherAreLimited();

private:
    ScriptedPrompts* m_pPrompts = nullptr;
};

void TestArchive::init()
{
    m_pPrompts = new ScriptedPrompts;
    QSettings(QStringLiteral("Tarvik"), QStringLiteral("Sonmara Remote admin 3.1")).clear();
    UArchive::instance()->header().clear();
    UArchive::instance()->header().setInflateLimits(UArchiveHeader::defaultMemberLimit,
                                                    UArchiveHeader::defaultTotalLimit);
    QDir::setCurrent(workFolder());
}

void TestArchive::cleanup()
{
    delete m_pPrompts;
    m_pPrompts = nullptr;
    QDir::setCurrent(workFolder());
    QDir(archiveFolder()).removeRecursively();
    QFile::remove(archiveFolder());
    QDir(documentsArchive()).removeRecursively();
    QFile::remove(documentsArchive());
}

void TestArchive::isArchive_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<bool>("package");

    QTest::newRow("XML declaration") << QByteArray::fromHex("3C3F786D6C") << false;
    QTest::newRow("UTF-8 mark then <") << QByteArray::fromHex("EFBBBF3C3F") << false;
    QTest::newRow("UTF-16LE mark then <") << QByteArray::fromHex("FFFE3C00") << false;
    QTest::newRow("UTF-16BE mark then <") << QByteArray::fromHex("FEFF003C") << false;
    QTest::newRow("magic word") << QByteArray::fromHex("1000000000000000") << true;
    QTest::newRow("PNG image") << QByteArray::fromHex("89504E470D0A1A0A") << true;
    QTest::newRow("0x3C bits in a larger first byte") << QByteArray::fromHex("BE000000") << false;
    QTest::newRow("three bytes") << QByteArray::fromHex("100000") << false;
    QTest::newRow("empty file") << QByteArray() << false;
}

void TestArchive::isArchive()
{
    QFETCH(QByteArray, start);
    QFETCH(bool, package);
    QCOMPARE(UArchive::isArchive(writeFile(QStringLiteral("probe.bin"), start)), package);
    QVERIFY(!UArchive::isArchive(workFolder() + QStringLiteral("/no-such-file.cpz")));
}

// Written byte by byte, so that the reader is checked against the format and
// not only against the writer: little-endian magic, big-endian numbers,
// UTF-16LE names.
void TestArchive::readsHandWrittenPackage()
{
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
    QCOMPARE(UArchive::instance()->header().records().constFirst()->name(), QStringLiteral("/a.t"));
    QCOMPARE(readFile(archiveFolder() + QStringLiteral("/a.t")), QByteArray("hi"));
}

void TestArchive::roundTripsMembersByteForByte()
{
    const QList<Member> members = {
        { QStringLiteral("/panel.cpf"), QByteArray("<?xml version=\"1.0\"?>\r\n<Project/>\r\n") },
        { QStringLiteral("/images/logo.png"), randomBytes(1 << 20) },
        { QStringLiteral("/empty.txt"), QByteArray() },
        { QStringLiteral("/B\u00fchne/\u00dcbersicht.mvt"), QByteArray(70000, 'x') },
    };
    QVERIFY(UArchive::instance()->open(writePackage(QStringLiteral("round.cpz"), members)));
    QCOMPARE(UArchive::instance()->error(), UArchive::NoError);
    for (const Member& member : members)
        QCOMPARE(readFile(archiveFolder() + member.name), member.content);
    QCOMPARE(UArchive::instance()->header().extractionFolder(), archiveFolder());
}

void TestArchive::toolRoundTripsFolder()
{
    const QString source = workFolder() + QStringLiteral("/tool-source");
    QDir().mkpath(source + QStringLiteral("/images"));
    writeFile(QStringLiteral("tool-source/show.cpf"), "<Project/>");
    writeFile(QStringLiteral("tool-source/images/logo.png"), randomBytes(5000));
    const QString package = workFolder() + QStringLiteral("/tool.cpz");
    const QString target = workFolder() + QStringLiteral("/tool-target");

    QCOMPARE(runTool({ QStringLiteral("pack"), source, package }), 0);
    QByteArray listing;
    QCOMPARE(runTool({ QStringLiteral("list"), package }, &listing), 0);
    QVERIFY(listing.contains("/images/logo.png"));
    QCOMPARE(runTool({ QStringLiteral("unpack"), package, target }), 0);

    for (const QString& name : { QStringLiteral("/show.cpf"), QStringLiteral("/images/logo.png") })
        QCOMPARE(readFile(target + name), readFile(source + name));
    QCOMPARE(runTool({ QStringLiteral("list"), source + QStringLiteral("/show.cpf") }), 1);
}

void TestArchive::findFileContaining_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found");

    QTest::newRow("suffix also matches a backup listed first") << ".cpf" << "/show.cpf.bak";
    QTest::newRow("design") << ".mvt" << "/design.mvt";
    QTest::newRow("case-sensitive") << ".MVT" << "";
    QTest::newRow("none") << ".txt" << "";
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
    const QString expected = found.isEmpty() ? QString() : archiveFolder() + found;
    QCOMPARE(UArchive::instance()->findFileContaining(text), expected);
}

void TestArchive::findFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("member");

    QTest::newRow("other folder, same file name") << "../images/logo.png" << "/img/logo.png";
    QTest::newRow("first in member order") << "x/Photo.png" << "/img/Photo.png";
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
    QCOMPARE(UArchive::instance()->findFile(text), !member.isEmpty());
    if (member.isEmpty()) {
        QCOMPARE(text, name);
    } else {
        QCOMPARE(text, QUrl::fromLocalFile(archiveFolder() + member).toString());
        QVERIFY(QUrl(text).isLocalFile());
        QVERIFY(QFile::exists(QUrl(text).toLocalFile()));
    }
}

void TestArchive::packageWithoutMembers()
{
    QVERIFY(UArchive::instance()->open(writeFile(QStringLiteral("none.cpz"), QByteArray::fromHex("1000000000000000"))));
    QVERIFY(UArchive::instance()->header().records().isEmpty());
    QCOMPARE(UArchive::instance()->findFileContaining(QStringLiteral(".cpf")), QString());
    QVERIFY(QDir(archiveFolder()).isEmpty());
}

void TestArchive::secondPackageReplacesFirstFolder()
{
    QVERIFY(UArchive::instance()->open(writePackage(QStringLiteral("first.cpz"), { { QStringLiteral("/first.cpf"), "1" } })));
    writeFile(QStringLiteral("Archive/stray.txt"), "left behind");
    QVERIFY(UArchive::instance()->open(writePackage(QStringLiteral("second.cpz"), { { QStringLiteral("/second.cpf"), "2" } })));

    QCOMPARE(QDir(archiveFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList { "second.cpf" });
    QCOMPARE(UArchive::instance()->findFileContaining(QStringLiteral(".cpf")), archiveFolder() + QStringLiteral("/second.cpf"));
    QCOMPARE(UArchive::instance()->path(), workFolder() + QStringLiteral("/second.cpz"));
}

void TestArchive::bareFileKeepsPreviousPackage()
{
    const QString package = writePackage(QStringLiteral("kept.cpz"), { { QStringLiteral("/kept.cpf"), "kept" } });
    QVERIFY(UArchive::instance()->open(package));
    QVERIFY(!UArchive::instance()->open(writeFile(QStringLiteral("bare.cpf"), "<?xml version=\"1.0\"?><Project/>")));

    QCOMPARE(UArchive::instance()->error(), UArchive::NotAPackage);
    QCOMPARE(UArchive::instance()->path(), package);
    QCOMPARE(readFile(UArchive::instance()->findFileContaining(QStringLiteral(".cpf"))), QByteArray("kept"));
}

void TestArchive::damagedPackageKeepsPreviousPackage()
{
    const QString package = writePackage(QStringLiteral("good.cpz"), { { QStringLiteral("/good.cpf"), "good" } });
    QVERIFY(UArchive::instance()->open(package));
    QByteArray damaged = UArchiveWriter().toByteArray();
    damaged.replace(4, 4, bigEndian(3));
    const QString damagedPath = writeFile(QStringLiteral("damaged.cpz"), damaged);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Damaged package .*damaged\\.cpz"));
    QVERIFY(!UArchive::instance()->open(damagedPath));
    QCOMPARE(UArchive::instance()->error(), UArchive::Damaged);
    QVERIFY(UArchive::instance()->errorString().contains(damagedPath));
    QCOMPARE(UArchive::instance()->path(), package);
    QCOMPARE(readFile(archiveFolder() + QStringLiteral("/good.cpf")), QByteArray("good"));
    QCOMPARE(UArchive::instance()->findFileContaining(QStringLiteral(".cpf")), archiveFolder() + QStringLiteral("/good.cpf"));
}

void TestArchive::extractsUnderSettingFolder()
{
    const QString base = workFolder() + QStringLiteral("/chosen");
    QDir().mkpath(base);
    QString setting = base;
    setting.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QSettings(QStringLiteral("Tarvik"), QStringLiteral("Sonmara Remote admin 3.1")).setValue("Path/Archive", setting);

    QVERIFY(UArchive::instance()->open(writePackage(QStringLiteral("chosen.cpz"), { { QStringLiteral("/a.cpf"), "a" } })));
    QCOMPARE(UArchive::instance()->header().extractionFolder(), base + QStringLiteral("/Archive"));
    QCOMPARE(readFile(base + QStringLiteral("/Archive/a.cpf")), QByteArray("a"));
    QVERIFY(!QFileInfo::exists(archiveFolder()));
    QDir(base).removeRecursively();
}

// A file of the user's named "Archive" in the working folder is left alone.
void TestArchive::fallsBackToDocumentsSilently()
{
    writeFile(QStringLiteral("Archive"), "the user's own file");
    QVERIFY(documentsArchive().startsWith(TestEnvironment::current()->rootFolder()));

    QVERIFY(UArchive::instance()->open(writePackage(QStringLiteral("fallback.cpz"), { { QStringLiteral("/a.cpf"), "a" } })));
    QCOMPARE(UArchive::instance()->header().extractionFolder(), documentsArchive());
    QCOMPARE(readFile(documentsArchive() + QStringLiteral("/a.cpf")), QByteArray("a"));
    QCOMPARE(readFile(archiveFolder()), QByteArray("the user's own file"));
    QVERIFY(m_pPrompts->shown.isEmpty());
}

void TestArchive::failedFallbackIsReported_data()
{
    QTest::addColumn<bool>("documentsMissing");
    QTest::addColumn<QString>("message");

    QTest::newRow("no Documents folder") << true << "Could not access parent directory of: ";
    QTest::newRow("Documents holds a file named Archive") << false << "Failed to create the directory: ";
}

void TestArchive::failedFallbackIsReported()
{
    QFETCH(bool, documentsMissing);
    QFETCH(QString, message);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString moved = documents + QStringLiteral(".moved");
    writeFile(QStringLiteral("Archive"), "blocks the working folder");
    if (documentsMissing)
        QVERIFY(QDir().rename(documents, moved));
    else
        QVERIFY(QFile(documentsArchive()).open(QIODevice::WriteOnly));
    const auto restore = qScopeGuard([&] {
        if (documentsMissing)
            QDir().rename(moved, documents);
    });
    const QString package = writePackage(QStringLiteral("nowhere.cpz"), { { QStringLiteral("/a.cpf"), "a" } });
    const QStringList before = filesBelow(TestEnvironment::current()->rootFolder());

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^" + QRegularExpression::escape(message)));
    QVERIFY(!UArchive::instance()->open(package));
    QCOMPARE(UArchive::instance()->error(), UArchive::NoExtractionFolder);
    // The reader shows nothing itself: the shell reports its error text.
    QVERIFY(m_pPrompts->shown.isEmpty());
    const QString shown = UArchive::instance()->errorString();
    QVERIFY2(shown.startsWith(message + documentsArchive()), qPrintable(shown));
    QVERIFY(shown.endsWith(QStringLiteral("\n\nTry running this application with Administrator priveleges.")));
    QCOMPARE(filesBelow(TestEnvironment::current()->rootFolder()), before);
    QCOMPARE(UArchive::instance()->findFileContaining(QStringLiteral(".cpf")), QString());
}

// Removing the folder must not empty the folder a link of that name points to.
void TestArchive::linkNamedArchiveIsNotFollowed()
{
    const QString precious = workFolder() + QStringLiteral("/precious");
    QDir().mkpath(precious);
    writeFile(QStringLiteral("precious/keep.txt"), "keep");
    QVERIFY(QFile::link(precious, archiveFolder()));

    QVERIFY(UArchive::instance()->open(writePackage(QStringLiteral("link.cpz"), { { QStringLiteral("/a.cpf"), "a" } })));
    QCOMPARE(readFile(precious + QStringLiteral("/keep.txt")), QByteArray("keep"));
    QVERIFY(!QFileInfo(archiveFolder()).isSymLink());
    QCOMPARE(readFile(archiveFolder() + QStringLiteral("/a.cpf")), QByteArray("a"));
    QVERIFY(!QFileInfo::exists(precious + QStringLiteral("/a.cpf")));
    QDir(precious).removeRecursively();
}

void TestArchive::hostilePackages_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<int>("error");
    // Members expected in the extraction folder, with their content.
    QTest::addColumn<QStringList>("extracted");
    QTest::addColumn<QList<QByteArray>>("contents");
    // The start of the warning that tells what was refused.
    QTest::addColumn<QString>("warning");

    const auto one = [](const QString& name) {
        UArchiveWriter writer;
        writer.addMember(name, "evil");
        writer.addMember(QStringLiteral("/good.cpf"), "good");
        return writer.toByteArray();
    };
    const QStringList good { QStringLiteral("/good.cpf") };
    const QList<QByteArray> goodContent { "good" };
    for (const QString& name : { QStringLiteral("/../evil.txt"), QStringLiteral("/a/../../evil.txt"),
                                 QStringLiteral("evil.txt"), QStringLiteral("/..\\evil.txt"),
                                 QStringLiteral("\\..\\..\\evil.txt"), QStringLiteral("//tmp/evil.txt"),
                                 QStringLiteral("/C:/evil.txt"), QStringLiteral("/c:evil.txt"), QStringLiteral("/.."),
                                 QStringLiteral("/"), QString(), QStringLiteral("/dir/") })
        QTest::newRow(qPrintable("name " + name)) << one(name) << int(UArchive::NoError) << good << goodContent
                                                  << "Package member " + name + " is not extracted";

    QTest::newRow("backslash separators") << one(QStringLiteral("\\sub\\evil.txt")) << int(UArchive::NoError)
                                          << QStringList { "/sub/evil.txt", "/good.cpf" }
                                          << QList<QByteArray> { "evil", "good" } << QString();

    UArchiveWriter writer;
    writer.addMember(QStringLiteral("/a.cpf"), "a");
    writer.addMember(QStringLiteral("/b.cpf"), "b");
    const QList<UArchiveWriter::Record> records = writer.layout();
    const auto damaged = [&](const char* row, const std::function<void(quint32&, QList<UArchiveWriter::Record>&)>& change) {
        quint32 count = quint32(records.size());
        QList<UArchiveWriter::Record> changed = records;
        change(count, changed);
        QTest::newRow(row) << UArchiveWriter::serialize(count, changed) << int(UArchive::Damaged)
                           << QStringList() << QList<QByteArray>() << "Damaged package ";
    };
    damaged("count 0xFFFFFFFF", [](quint32& count, auto&) { count = 0xFFFFFFFFu; });
    damaged("count one too many", [](quint32& count, auto&) { ++count; });
    damaged("name length 0x7FFFFFFF", [](quint32&, auto& r) { r[1].nameLength = 0x7FFFFFFFu; });
    damaged("name length 0xFFFFFFFF", [](quint32&, auto& r) { r[0].nameLength = 0xFFFFFFFFu; });
    damaged("offset beyond the end", [](quint32&, auto& r) { r[1].offset = 0xFFFFFFF0u; });
    damaged("size beyond the end", [](quint32&, auto& r) { r[0].size = 0x7FFFFFFFu; });
    damaged("offset plus size one past the end", [](quint32&, auto& r) { r[1].size += 1; });
    const QByteArray whole = writer.toByteArray();
    QTest::newRow("cut inside the member table") << whole.left(30) << int(UArchive::Damaged) << QStringList()
                                                 << QList<QByteArray>() << "Damaged package ";
    QTest::newRow("magic word only") << whole.left(4) << int(UArchive::Damaged) << QStringList()
                                     << QList<QByteArray>() << "Damaged package ";

    const auto block = [](const QByteArray& data) {
        UArchiveWriter blocks;
        blocks.addBlock(QStringLiteral("/bad.png"), data);
        blocks.addMember(QStringLiteral("/good.cpf"), "good");
        return blocks.toByteArray();
    };
    const QStringList badAndGood { QStringLiteral("/bad.png"), QStringLiteral("/good.cpf") };
    const QList<QByteArray> emptyAndGood { QByteArray(), "good" };
    const QString corrupt = QStringLiteral("Package member /bad.png does not decompress");
    QTest::newRow("corrupt zlib") << block(bigEndian(4) + QByteArray::fromHex("789C DEADBEEF 0000"))
                                  << int(UArchive::NoError) << badAndGood << emptyAndGood << corrupt;
    QTest::newRow("zlib stream cut off") << block(qCompress(randomBytes(5000)).left(2000)) << int(UArchive::NoError)
                                         << badAndGood << emptyAndGood << corrupt;
    QTest::newRow("declared length 4 GiB") << block(bigEndian(0xFFFFFFFFu) + qCompress("x").mid(4))
                                           << int(UArchive::NoError) << badAndGood << emptyAndGood
                                           << "Package member /bad.png declares 4294967295 bytes";
    QTest::newRow("empty block") << block(QByteArray()) << int(UArchive::NoError) << badAndGood << emptyAndGood
                                 << corrupt;
    QTest::newRow("length field only") << block(bigEndian(0)) << int(UArchive::NoError) << badAndGood
                                       << emptyAndGood << QString();
}

// Nothing of a hostile package reaches a file outside the extraction folder,
// and no header field makes the reader allocate what it declares.
void TestArchive::hostilePackages()
{
    QFETCH(QByteArray, package);
    QFETCH(int, error);
    QFETCH(QStringList, extracted);
    QFETCH(QList<QByteArray>, contents);
    QFETCH(QString, warning);
    const QString root = TestEnvironment::current()->rootFolder();
    const QString path = writeFile(QStringLiteral("hostile.cpz"), package);
    const QStringList before = filesBelow(root, archiveFolder());
    const long peakBefore = peakResidentKiB();

    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^" + QRegularExpression::escape(warning)));
    QCOMPARE(UArchive::instance()->open(path), error == UArchive::NoError);
    QCOMPARE(int(UArchive::instance()->error()), error);

    QCOMPARE(filesBelow(root, archiveFolder()), before);
    QVERIFY(peakResidentKiB() - peakBefore < 64 * 1024);
    QStringList found;
    for (const QString& file : filesBelow(archiveFolder()))
        found << file.mid(archiveFolder().size());
    QStringList expected = extracted;
    expected.sort();
    QCOMPARE(found, expected);
    for (int i = 0; i < extracted.size(); ++i)
        QCOMPARE(readFile(archiveFolder() + extracted.at(i)), contents.at(i));
}

// The member claims 16 bytes and inflates to 256 MiB and one byte.
void TestArchive::memberInflatingPastLimitIsLeftEmpty()
{
    UArchiveWriter writer;
    writer.addBlock(QStringLiteral("/bomb.png"), zeroBlock(16, UArchiveHeader::defaultMemberLimit + 1));
    writer.addMember(QStringLiteral("/after.cpf"), "after");
    const QString path = writeFile(QStringLiteral("bomb.cpz"), writer.toByteArray());
    const long peakBefore = peakResidentKiB();

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Package member /bomb.png inflates past the limit"));
    QVERIFY(UArchive::instance()->open(path));
    QVERIFY(peakResidentKiB() - peakBefore < 64 * 1024);
    QCOMPARE(QFileInfo(archiveFolder() + QStringLiteral("/bomb.png")).size(), 0);
    QCOMPARE(readFile(archiveFolder() + QStringLiteral("/after.cpf")), QByteArray("after"));
}

void TestArchive::membersTogetherAreLimited()
{
    UArchive::instance()->header().setInflateLimits(1000000, 1500000);
    const QByteArray content = randomBytes(700000);
    const QString path = writePackage(QStringLiteral("total.cpz"), {
        { QStringLiteral("/1.png"), content }, { QStringLiteral("/2.png"), content }, { QStringLiteral("/3.png"), content },
    });

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Package member /3.png declares 700000 bytes"));
    QVERIFY(UArchive::instance()->open(path));
    QCOMPARE(readFile(archiveFolder() + QStringLiteral("/1.png")), content);
    QCOMPARE(readFile(archiveFolder() + QStringLiteral("/2.png")), content);
    QCOMPARE(QFileInfo(archiveFolder() + QStringLiteral("/3.png")).size(), 0);
}

SRA_TEST_MAIN(TestArchive)
#include "tst_archive.moc"
