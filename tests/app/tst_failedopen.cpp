/*
 * Checks that a file which cannot be opened leaves the open project exactly as it was, whether it
 * comes through File > Open or arrives in receive mode. It shows one warning box that names the
 * file and the reason. Each test clears the shell settings and queues file names on
 * ScriptedPrompts for the open dialog. It opens the good hall package through
 * openThroughTheFileMenu and takes a Snapshot of what the user sees. It then makes the failing
 * open and compares a fresh Snapshot with the first. The data functions build the bad inputs: cut
 * or noised packages, archives with a missing, cut or non-XML panel, and members padded past the
 * size limit. Each window lives in an inner block, so it is destroyed before runDeferredDeletes is
 * called.
 */
#include "ActionByText.h"
#include "CComposite.h"
#include "DeferredDeletes.h"
#include "FakeTcpPeer.h"
#include "FileMenuOpen.h"
#include "HRoot.h"
#include "HallPackage.h"
#include "HostilePackage.h"
#include "MModel.h"
#include "MQmlInterface.h"
#include "MainWindow.h"
#include "ProcessIo.h"
#include "ReceiveModeSender.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "UArchive.h"
#include "VQmlFrame.h"
#include "WarningLog.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>

using sra::test::HallPackage;
using sra::test::HostilePackage;
using sra::test::ProcessIo;
using sra::test::ScriptedPrompts;

namespace {
// Writes the bytes to workFolder/folder/name and returns that path. mkpath also succeeds when the
// folder already exists, and Truncate drops any earlier content. A failed open or a short write
// ends the whole run through qFatal. An empty array still gives a zero-length file, which the "an
// empty panel file" row relies on.
QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString dir = sra::test::TestEnvironment::current()->workFolder() + QLatin1Char('/') + folder;
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Each call makes a new QSettings on the same store, so a clear() or setValue() through one call
// is seen through the next. The tests clear it, then set and read "Path/Panels" and "Path/Designs"
// in it.
QSettings shellSettings()
{
    return QSettings(QStringLiteral("Tarvik"), QStringLiteral("Sonmara Remote admin 3.1"));
}

// What the user sees of the open project, and what the next start uses.
struct Snapshot
{
    QString title;
    QString panelsFolder;
    QString headerTitle;
    QString sceneTitle;
    int pageCount = 0;
    int scenes = 0;
    // Compared by address, so an open that rebuilds the panel into a new object counts as a change
    // even if it holds the same content.
    const CControl* pCurrentPanel = nullptr;
    QString designPath;
    // Path of the extracted archive file whose name contains ".cpf", as UArchive finds it; the
    // test checks that this file is still on disk after the failure.
    QString panelMember;
    QSize windowSize;

    // Fields are read in declaration order, as the brace initialisation needs. The bridge is
    // dereferenced unchecked, so the window must already have a view with a bridge.
    static Snapshot of(MainWindow& window)
    {
        const MQmlInterface* pBridge = window.view()->bridge();
        return { window.windowTitle(),
                 shellSettings().value("Path/Panels").toString(),
                 pBridge->property("headerTitle").toString(),
                 pBridge->property("sceneTitle").toString(),
                 pBridge->property("pageCount").toInt(),
                 window.model()->panelRoot()->childCount(),
                 window.model()->currentPanel(),
                 window.model()->designPath(),
                 UArchive::instance()->findFileContaining(QStringLiteral(".cpf")),
                 window.size() };
    }

    // All ten fields must match, so a failed open that only resized the window or changed the
    // remembered panels folder still fails the comparison.
    bool operator==(const Snapshot& other) const
    {
        return title == other.title && panelsFolder == other.panelsFolder && headerTitle == other.headerTitle
            && sceneTitle == other.sceneTitle && pageCount == other.pageCount && scenes == other.scenes
            && pCurrentPanel == other.pCurrentPanel && designPath == other.designPath
            && panelMember == other.panelMember && windowSize == other.windowSize;
    }
};

// Packages that arrive whole, every member their table names there, and
// still cannot be opened.
void addWholePackagesThatDoNotOpen()
{
    // The compressed panel member's bytes turned to noise.
    QByteArray badMember = HallPackage::bytes();
    // The first record of the writer's layout is taken as the panel member; its offset and size
    // locate that member's compressed bytes inside the package.
    const UArchiveWriter::Record panel = HallPackage::writer().layout().constFirst();
    // Overwrites 40 bytes a third of the way into the member: a member at offset 100 with size
    // 3000 gets bytes 1100 to 1139 replaced. The replacement is as long as what it replaces, so
    // the package keeps its size and its table, and only the member's content is bad.
    badMember.replace(int(panel.offset + panel.size / 3), 40, QByteArray(40, '\x5a'));
    QTest::newRow("a package with a damaged member") << "noise.cpz" << badMember
                                                     << "The package is damaged and cannot be opened: ";
    // A well-formed archive that holds the design member only.
    UArchiveWriter designOnly;
    designOnly.addMember(QStringLiteral("/hall.mvt"), HallPackage::fixture("hall.mvt"));
    QTest::newRow("a package without panel") << "design-only.cpz" << designOnly.toByteArray()
                                             << "The package holds no panel file (.cpf): ";
    UArchiveWriter cutPanel;
    // Only the first 400 bytes of the panel, packed as a whole member, so the archive itself is
    // intact.
    cutPanel.addMember(QStringLiteral("/hall.cpf"), HallPackage::fixture("hall.cpf").left(400));
    cutPanel.addMember(QStringLiteral("/hall.mvt"), HallPackage::fixture("hall.mvt"));
    QTest::newRow("a package whose panel is cut short")
        << "cut-panel.cpz" << cutPanel.toByteArray()
        << "Sonmara Remote admin cannot read the panel file, it is damaged:\n";
    // It is a package all the same: its panel is what is wrong.
    UArchiveWriter textPanel;
    textPanel.addMember(QStringLiteral("/hall.cpf"), QByteArray("Stage plan\nMonday: sound check at 10.\n"));
    textPanel.addMember(QStringLiteral("/hall.mvt"), HallPackage::fixture("hall.mvt"));
    QTest::newRow("a package whose panel is no XML")
        << "text-panel.cpz" << textPanel.toByteArray()
        << "Sonmara Remote admin cannot read the panel file, it is damaged:\n";
}

// A file that takes that long a comment after its first line, as large as
// a comment may make any file.
QByteArray withComment(const QByteArray& file, qint64 commentBytes)
{
    // Works on a copy, so the fixture passed in is left unchanged.
    QByteArray bytes = file;
    // indexOf returns -1 when there is no newline, which makes lineEnd 0 and puts the comment at
    // the very start.
    const qsizetype lineEnd = bytes.indexOf('\n') + 1;
    // Adds commentBytes spaces plus the 8 bytes of the two markers and the newline: a 50 MiB
    // comment adds 52,428,808 bytes.
    return bytes.insert(lineEnd, "<!--" + QByteArray(commentBytes, ' ') + "-->\n");
}

// A package laid out like the hall package, with the panel and design members under the same
// names, but with the given contents.
QByteArray hallWith(const QByteArray& panel, const QByteArray& design)
{
    UArchiveWriter writer;
    writer.addMember(QStringLiteral("/hall.cpf"), panel);
    writer.addMember(QStringLiteral("/hall.mvt"), design);
    return writer.toByteArray();
}

// 1,048,576 bytes.
constexpr qint64 MiB = 1024 * 1024;

// Shared by the two data functions whose rows give a file name, its bytes and the message's
// expected opening words.
void addOpenFailureColumns()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
}

// QCOMPARE reaches this overload through argument-dependent lookup, since it shares Snapshot's
// namespace, and it frees the qstrdup copy. pCurrentPanel and windowSize are not printed, so two
// failing snapshots can print the same.
char* toString(const Snapshot& shot)
{
    return qstrdup(qPrintable(QStringLiteral("%1 | %2 | %3 | %4 | %5 pages | %6 scenes | %7 | %8")
                                  .arg(shot.title, shot.panelsFolder, shot.headerTitle, shot.sceneTitle)
                                  .arg(shot.pageCount)
                                  .arg(shot.scenes)
                                  .arg(shot.designPath, shot.panelMember)));
}
} // namespace

// Opening a file that is no panel, through the File menu as a user does,
// after a good package: one box names the file and why, and nothing else
// changes.
class TestFailedOpen : public QObject
{
    Q_OBJECT

private slots:
    void failedOpenChangesNothing_data();
    void failedOpenChangesNothing();
    void refusedDesignIsToldThenItsPanelOpens_data();
    void refusedDesignIsToldThenItsPanelOpens();
    void failedReceivedPackageChangesNothing_data();
    void failedReceivedPackageChangesNothing();
    void oversizedPanelOrDesignIsRefusedUnread_data();
    void oversizedPanelOrDesignIsRefusedUnread();
};

void TestFailedOpen::failedOpenChangesNothing_data()
{
    addOpenFailureColumns();
    const QByteArray hall = HallPackage::bytes();
    QTest::newRow("a text file") << "notes.txt" << QByteArray("Stage plan\nMonday: sound check at 10.\n")
                                 << "The file is not a control-panel package or panel file: ";
    QTest::newRow("a text file named as a package")
        << "notes.cpz" << QByteArray("Stage plan\nMonday: sound check at 10.\n")
        << "The file is not a control-panel package or panel file: ";
    // A real zipped folder from the source tree. A failed QVERIFY here ends the data function, so
    // no rows after it are made.
    QFile zipped(QStringLiteral(SRA_SOURCE_DIR "/tests/document/data/zipped-folder.cpz"));
    QVERIFY(zipped.open(QIODevice::ReadOnly));
    QTest::newRow("a zipped folder named as a package")
        << "zipped.cpz" << zipped.readAll() << "The file is a ZIP archive, not a control-panel package: ";
    // The explicit length 32 takes the literal's 31 characters plus its terminating zero byte.
    QTest::newRow("bytes that are neither package nor XML")
        << "garbage.cpz" << QByteArray("\x01\x02\x03\x04 no package at all, nor XML", 32)
        << "The file is not a control-panel package or panel file: ";
    // An empty name means no file is written: the test uses a path under Elsewhere that does not
    // exist.
    QTest::newRow("a file that is gone") << "" << QByteArray()
                                         << "Sonmara Remote admin cannot read the panel file:\n";
    QTest::newRow("an empty panel file") << "empty.cpf" << QByteArray()
                                         << "The file is empty, it is not a control-panel package or panel file: ";
    // The first three fifths of the hall package; for example, a 10,000-byte package keeps 6,000
    // bytes and loses the end of its archive.
    QTest::newRow("a damaged package") << "damaged.cpz" << hall.left(hall.size() * 3 / 5)
                                       << "The package is damaged and cannot be opened: ";
    addWholePackagesThatDoNotOpen();
    QTest::newRow("a panel file cut short")
        << "cut.cpf" << HallPackage::fixture("hall.cpf").left(400)
        << "Sonmara Remote admin cannot read the panel file, it is damaged:\n";
}

void TestFailedOpen::failedOpenChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // Starts with no remembered panels folder, so Snapshot's panelsFolder reflects only this
    // test's opens.
    shellSettings().clear();
    ScriptedPrompts prompts;
    const QString good = writeFile(QStringLiteral("Panels"), QStringLiteral("hall.cpz"), HallPackage::bytes());
    // Every row except "a file that is gone" writes its bytes under Elsewhere, which keeps the bad
    // file out of the good one's Panels folder.
    const QString bad = name.isEmpty()
        ? sra::test::TestEnvironment::current()->workFolder() + QStringLiteral("/Elsewhere/gone.cpz")
        : writeFile(QStringLiteral("Elsewhere"), name, bytes);
    // The dialog answers in queue order: the good package goes to openThroughTheFileMenu, and the
    // bad file goes to the trigger below.
    prompts.fileNames.enqueue(good);
    prompts.fileNames.enqueue(bad);
    {
        MainWindow window;
        QVERIFY(sra::test::openThroughTheFileMenu(window));
        QCOMPARE(prompts.count("warning"), 0);
        QCOMPARE(window.windowTitle(), QStringLiteral("Sonmara Remote admin - hall.cpz"));
        const Snapshot before = Snapshot::of(window);
        // Confirms the good package opened on its first scene, "Main", before anything fails.
        QCOMPARE(before.sceneTitle, QStringLiteral("Main"));

        sra::test::actionByText(window, QStringLiteral("&Open Remote app File..."))->trigger();

        QCOMPARE(prompts.count("warning"), 1);
        const ScriptedPrompts::Shown& shown = prompts.shown.constLast();
        QCOMPARE(shown.title, QStringLiteral("Open Control Panel File Error"));
        // Only the start is fixed: the reason, then the bad file's path with native separators.
        // QVERIFY2 prints the whole text when it does not match.
        QVERIFY2(shown.text.startsWith(reason + QDir::toNativeSeparators(bad)), qPrintable(shown.text));
        QCOMPARE(Snapshot::of(window), before);
        QVERIFY(QFile::exists(before.panelMember));
        // The project is still whole: its pages still turn.
        QVERIFY(window.model()->onArrow("rightarrow"));
        QCOMPARE(window.view()->bridge()->property("pageIndex").toInt(), 1);
    }
    sra::test::runDeferredDeletes();
}

// The name column stays empty, because receive mode writes the file itself and the test never
// fetches the name.
void TestFailedOpen::failedReceivedPackageChangesNothing_data()
{
    addOpenFailureColumns();
    addWholePackagesThatDoNotOpen();
    QTest::newRow("a package whose design is larger than any real one")
        << "" << hallWith(HallPackage::fixture("hall.cpf"), withComment(HallPackage::fixture("hall.mvt"), 50 * MiB))
        << "The package cannot be opened: ";
    // leftJustified pads the two XML lines with zero bytes up to 17,825,792 bytes; it is sent as a
    // bare panel file, not as a package.
    QTest::newRow("a panel file larger than any real one")
        << "" << QByteArray("<?xml version=\"1.0\"?>\n<Project>\n").leftJustified(17 * MiB, '\0')
        << "Sonmara Remote admin cannot read the panel file, it is too large:\n";
}

// Receive mode opens what it received as File > Open does: a package that
// arrived whole and still cannot be opened is told once, and the project
// open before stays, offline as it was.
void TestFailedOpen::failedReceivedPackageChangesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    shellSettings().clear();
    // Receive mode's received file is expected at Designs/download.cpn, as the check of the box's
    // text below shows.
    const QString designs = sra::test::TestEnvironment::current()->workFolder() + QStringLiteral("/Designs");
    shellSettings().setValue("Path/Designs", designs);
    ScriptedPrompts prompts;
    // Only one file name is queued, since the failing bytes arrive by receive mode and not through
    // the dialog.
    prompts.fileNames.enqueue(writeFile(QStringLiteral("Panels"), QStringLiteral("hall.cpz"), HallPackage::bytes()));
    {
        MainWindow window;
        QVERIFY(sra::test::openThroughTheFileMenu(window));
        QCOMPARE(prompts.count("warning"), 0);
        const Snapshot before = Snapshot::of(window);
        MModel& model = *window.model();
        model.setTransferPort(0);
        sra::test::FakeTcpPeer sender;
        // The fake peer is set up before runReceiveMode is called, so the bytes are ready to go
        // out once receive mode listens.
        sra::test::sendWhenReceiveModeListens(model, sender, bytes);

        // Returns false because the received package could not be opened.
        QVERIFY(!model.runReceiveMode());

        QCOMPARE(prompts.count("warning"), 1);
        const ScriptedPrompts::Shown& shown = prompts.shown.constLast();
        QCOMPARE(shown.title, QStringLiteral("Open Control Panel File Error"));
        const QString received = QDir::toNativeSeparators(designs + QStringLiteral("/download.cpn"));
        QVERIFY2(shown.text.startsWith(reason + received), qPrintable(shown.text));
        QCOMPARE(Snapshot::of(window), before);
        // Receive mode did not go online after the failure, and the Go Online mark stays unchecked
        // to match.
        QVERIFY(!model.isOnline());
        QVERIFY(!sra::test::actionByText(window, QStringLiteral("&Go Online..."))->isChecked());
        QVERIFY(model.onArrow("rightarrow"));
        QCOMPARE(window.view()->bridge()->property("pageIndex").toInt(), 1);
    }
    sra::test::runDeferredDeletes();
}

void TestFailedOpen::oversizedPanelOrDesignIsRefusedUnread_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // The file's size on disk, when it is larger than its bytes: the rest
    // reads as zero bytes and takes no room.
    QTest::addColumn<qint64>("size");
    // <file> stands for the file's path.
    QTest::addColumn<QString>("text");

    const QByteArray panel = HallPackage::fixture("hall.cpf");
    const QByteArray design = HallPackage::fixture("hall.mvt");
    // %1 is the member's path inside the package and %2 its size; the 16.0 MB limit is fixed in
    // the expected text.
    const QString member = QStringLiteral("The package cannot be opened: <file>\nIts file %1 is too large to be read. "
                                          "It holds %2, more than the 16.0 MB a panel or design file may hold.");
    QTest::newRow("a valid design with a 50 MiB comment")
        << "huge-design.cpz" << hallWith(panel, withComment(design, 50 * MiB)) << qint64(0)
        << member.arg("/hall.mvt", "50.0 MB");
    QTest::newRow("a valid panel with a 50 MiB comment")
        << "huge-panel.cpz" << hallWith(withComment(panel, 50 * MiB), design) << qint64(0)
        << member.arg("/hall.cpf", "50.0 MB");
    // HostilePackage writes a design member whose block declares 250 MiB, far more than the bytes
    // actually written.
    QTest::newRow("a design declaring 250 MiB")
        << "blank-design.cpz"
        << HostilePackage().add("/hall.cpf", panel).addBlock("/hall.mvt", HostilePackage::lyingBlock(250 * MiB, "  ")).bytes()
        << qint64(0) << member.arg("/hall.mvt", "250.0 MB");
    // Only the two XML lines are written. The size column, 17,825,792, has QFile::resize extend
    // the file with zeros.
    QTest::newRow("a panel file of 17 MiB")
        << "huge.cpf" << QByteArray("<?xml version=\"1.0\"?>\n<Project>\n") << 17 * MiB
        << "Sonmara Remote admin cannot read the panel file, it is too large:\n<file>\n\n"
           "It holds 17.0 MB, more than the 16.0 MB a panel or design file may hold.";
}

// A panel or design larger than any real one, opened through the File menu
// after a good package, is refused before it is read or inflated: one box
// says how large it is, logged once, and nothing else changes.
void TestFailedOpen::oversizedPanelOrDesignIsRefusedUnread()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, size);
    QFETCH(QString, text);
    shellSettings().clear();
    ScriptedPrompts prompts;
    prompts.fileNames.enqueue(writeFile(QStringLiteral("Panels"), QStringLiteral("hall.cpz"), HallPackage::bytes()));
    const QString bad = writeFile(QStringLiteral("Elsewhere"), name, bytes);
    // Zero means keep the file as written; only the bare-panel row extends it.
    if (size)
        QVERIFY(QFile::resize(bad, size));
    {
        MainWindow window;
        QVERIFY(sra::test::openThroughTheFileMenu(window));
        QCOMPARE(prompts.count("warning"), 0);
        const Snapshot before = Snapshot::of(window);
        // Created just before the failing open, so the log holds that open's messages, and the
        // count below checks the box's text was logged once.
        const sra::test::WarningLog log;
        // A negative counter makes the matching check below be skipped.
        const qint64 readBefore = ProcessIo::bytesRead();
        const qint64 writtenBefore = ProcessIo::bytesWritten();

        prompts.fileNames.enqueue(bad);
        sra::test::actionByText(window, QStringLiteral("&Open Remote app File..."))->trigger();

        // A fraction of what any of them holds: the package's compressed
        // bytes at most.
        if (readBefore >= 0)
            QVERIFY2(ProcessIo::bytesRead() - readBefore < 4 * MiB,
                     qPrintable(QString::number(ProcessIo::bytesRead() - readBefore)));
        if (writtenBefore >= 0)
            QVERIFY2(ProcessIo::bytesWritten() - writtenBefore < 4 * MiB,
                     qPrintable(QString::number(ProcessIo::bytesWritten() - writtenBefore)));
        QCOMPARE(prompts.count("warning"), 1);
        const ScriptedPrompts::Shown& shown = prompts.shown.constLast();
        QCOMPARE(shown.title, QStringLiteral("Open Control Panel File Error"));
        QCOMPARE(shown.text, QString(text).replace(QLatin1String("<file>"), QDir::toNativeSeparators(bad)));
        QCOMPARE(log.messages().count(shown.text), 1);
        QCOMPARE(Snapshot::of(window), before);
        QVERIFY(window.model()->onArrow("rightarrow"));
        QCOMPARE(window.view()->bridge()->property("pageIndex").toInt(), 1);
    }
    sra::test::runDeferredDeletes();
}

// A package whose design the reader refuses, opened by File > Open or
// received: the design's box comes while the page opened before is still
// shown whole, naming the package and its member, never where it was
// extracted to, and it is logged once; then the package's panel opens with
// its pages, bound to no design, and the title names it. The next package
// opens whole again.
void TestFailedOpen::refusedDesignIsToldThenItsPanelOpens_data()
{
    QTest::addColumn<QByteArray>("design");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("received");
    const QByteArray hallDesign = HallPackage::fixture("hall.mvt");
    QByteArray oldDesign = hallDesign;
    // QByteArray::replace changes every occurrence of the version attribute, here to 4.1; the next
    // copy drops it altogether.
    oldDesign.replace("<Project version=\"4.2\">", "<Project version=\"4.1\">");
    QByteArray noVersion = hallDesign;
    noVersion.replace("<Project version=\"4.2\">", "<Project>");
    // <package> stands for the package's path, as the user chose or received it.
    const QString damaged =
        QStringLiteral("Sonmara Remote builder cannot read the design file, it is damaged:\n<package> (hall.mvt)\n\nLine ");
    // Each of the four designs gives two rows, one opened by File > Open and one received, so
    // eight rows in all.
    const struct
    {
        const char* name;
        QByteArray design;
        QString reason;
    } designs[] = {
        { "a design of an old version", oldDesign, "Sonmara Remote builder cannot open this file. (version: 4.1)\n\n" },
        { "a design without version", noVersion, "Sonmara Remote builder cannot open this file. (version: )\n\n" },
        { "a design cut short", hallDesign.left(hallDesign.size() / 2), damaged },
        { "a design that is no XML", QByteArray("\x01\x02 no design at all\x03", 20), damaged },
    };
    for (const auto& row : designs) {
        QTest::newRow(row.name) << row.design << row.reason << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, received").arg(row.name))) << row.design << row.reason << true;
    }
}

void TestFailedOpen::refusedDesignIsToldThenItsPanelOpens()
{
    QFETCH(QByteArray, design);
    QFETCH(QString, reason);
    QFETCH(bool, received);
    shellSettings().clear();
    const QString designs = sra::test::TestEnvironment::current()->workFolder() + QStringLiteral("/Designs");
    shellSettings().setValue("Path/Designs", designs);
    ScriptedPrompts prompts;
    // The package with the hall panel and the row's design; the same bytes are written to old.cpz
    // or sent in receive mode.
    UArchiveWriter refused;
    refused.addMember(QStringLiteral("/hall.cpf"), HallPackage::fixture("hall.cpf"));
    refused.addMember(QStringLiteral("/hall.mvt"), design);
    const QString hall = writeFile(QStringLiteral("Panels"), QStringLiteral("hall.cpz"), HallPackage::bytes());
    const QString old = writeFile(QStringLiteral("Elsewhere"), QStringLiteral("old.cpz"), refused.toByteArray());
    // Only the hall package is queued here; old.cpz is queued later, and only for the File > Open
    // rows.
    prompts.fileNames.enqueue(hall);
    {
        MainWindow window;
        QVERIFY(sra::test::openThroughTheFileMenu(window));
        QCOMPARE(prompts.count("warning"), 0);
        MModel& model = *window.model();
        // The page the user sees, drawn, and what the model holds of it.
        const Snapshot before = Snapshot::of(window);
        // A grab of the page before the failing open, compared below with the grab taken while the
        // box is up.
        const QImage pageBefore = window.view()->grabWindow();
        Snapshot atTheBox;
        QImage pageAtTheBox;
        const sra::test::WarningLog log;
        // Runs while the box is shown, recording the Snapshot and the picture at that moment. The
        // callback captures locals of this block, while prompts outlives the block, so it is
        // cleared below before the second open and before those locals go.
        prompts.whenShown = [&](const ScriptedPrompts::Shown&) {
            atTheBox = Snapshot::of(window);
            pageAtTheBox = window.view()->grabWindow();
        };

        if (received) {
            model.setTransferPort(0);
            sra::test::FakeTcpPeer sender;
            sra::test::sendWhenReceiveModeListens(model, sender, refused.toByteArray());
            // True here: the panel opens even though its design was refused.
            QVERIFY(model.runReceiveMode());
        } else {
            prompts.fileNames.enqueue(old);
            sra::test::actionByText(window, QStringLiteral("&Open Remote app File..."))->trigger();
        }

        QCOMPARE(prompts.count("warning"), 1);
        const ScriptedPrompts::Shown& shown = prompts.shown.constLast();
        // The design's box has its own title, not the panel error's title.
        QCOMPARE(shown.title, QStringLiteral("Open Sonmara Designer File Error"));
        const QString package = QDir::toNativeSeparators(received ? designs + QStringLiteral("/download.cpn") : old);
        QVERIFY2(shown.text.startsWith(QString(reason).replace(QLatin1String("<package>"), package)),
                 qPrintable(shown.text));
        QCOMPARE(log.messages().count(shown.text), 1);
        // The reader's own parse messages must not reach the log; only the box's text is logged.
        QCOMPARE(log.messages().filter(QStringLiteral("Fatal error on line")), QStringList());
        // At the box nothing has changed yet, neither the model's state nor the drawn page.
        QCOMPARE(atTheBox, before);
        QCOMPARE(pageAtTheBox, pageBefore);
        prompts.whenShown = {};
        const Snapshot opened = Snapshot::of(window);
        QCOMPARE(opened.title,
                 QStringLiteral("Sonmara Remote admin - ") + (received ? QStringLiteral("download.cpn") : QStringLiteral("old.cpz")));
        // A received package leaves the remembered folder alone; File > Open stores old.cpz's
        // folder with a trailing slash.
        QCOMPARE(opened.panelsFolder, received ? before.panelsFolder : QFileInfo(old).path() + QLatin1Char('/'));
        QCOMPARE(opened.sceneTitle, QStringLiteral("Main"));
        // The hall panel's 3 pages and 2 scenes open without a design.
        QCOMPARE(opened.pageCount, 3);
        QCOMPARE(opened.scenes, 2);
        QCOMPARE(opened.designPath, QString());
        QCOMPARE(model.designRoot()->childCount(), 0);
        QVERIFY(!model.hasBoundControl());
        // With no design bound, Go Online is disabled rather than just unchecked.
        QVERIFY(!sra::test::actionByText(window, QStringLiteral("&Go Online..."))->isEnabled());
        QVERIFY(model.onArrow("rightarrow"));
        QCOMPARE(window.view()->bridge()->property("pageIndex").toInt(), 1);
        model.setOnline(false);

        // The good package again: the warning count stays at 1, and the title, design path and
        // bound control come back.
        prompts.fileNames.enqueue(hall);
        sra::test::actionByText(window, QStringLiteral("&Open Remote app File..."))->trigger();

        QCOMPARE(prompts.count("warning"), 1);
        QCOMPARE(window.windowTitle(), before.title);
        QCOMPARE(Snapshot::of(window).designPath, before.designPath);
        QVERIFY(model.hasBoundControl());
    }
    sra::test::runDeferredDeletes();
}

SRA_TEST_MAIN(TestFailedOpen)
#include "tst_failedopen.moc"
