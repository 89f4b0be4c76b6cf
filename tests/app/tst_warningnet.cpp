/*
 * Checks the suite's net for QML warnings by running each planted case in a child run of this same
 * executable and looking at how that run ends. childRunEnds starts the child with
 * SRA_WARNINGNET_CHILD set and passes "planted:" plus the row's tag, which QTest takes as the only
 * function and row to run. planted skips in the parent run and, in the child, sets up a view with
 * a model, then warns, writes, loads or expects according to the row. Because both data functions
 * take their rows from the cases table, each tag stays paired with its plant and its verdict.
 * handlerCheck runs the build's CMake check on a test source written here.
 */
#include "MModel.h"
#include "SraLog.h"
#include "TestEnvironment.h"
#include "VQmlFrame.h"
#include "WarningNetOptOut.h"

#include <QLoggingCategory>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>

#include <memory>

using sra::test::WarningNetOptOut;

namespace {

// What a planted case does. Each runs in a run of its own (a child of this
// executable), since a caught warning fails the run it comes in.
enum class Plant {
    MisspeltBridgeWrite,
    ExpectedMisspeltBridgeWrite,
    MisspeltBridgeNameBound,
    ConsoleWarn,
    ConsoleWarnInOwnCategory,
    // The net still fails the test after filter rules switch warnings and criticals off. Only a
    // named WarningNetOptOut lets such a row pass.
    ConsoleWarnSwitchedOffByRules,
    ConsoleWarnSwitchedOffByName,
    ConsoleError,
    ExpectedConsoleError,
    ScriptError,
    ScriptFileError,
    WarningOfAnotherKind,
    // The warning comes when m_pLastObject is destroyed after every test function has run, so it
    // can only fail the run as a whole.
    ConsoleWarnAsTestObjectGoes,
};

// How the child run ends.
enum class Verdict { Passes, TestFails, RunFailsAtExit };

// One row for both childRunEnds and planted. The tag is the only thing that links the two runs.
struct Case
{
    const char* tag;
    Plant plant;
    Verdict verdict;
};

// Tags with blanks, as the suite's own: the net must not depend on them.
const Case cases[] = {
    { "misspelt bridge name written by the model", Plant::MisspeltBridgeWrite, Verdict::TestFails },
    { "misspelt bridge name expected by the test", Plant::ExpectedMisspeltBridgeWrite, Verdict::Passes },
    { "misspelt bridge name bound in a QML file", Plant::MisspeltBridgeNameBound, Verdict::TestFails },
    { "console.warn", Plant::ConsoleWarn, Verdict::TestFails },
    { "console.warn in a category of our own", Plant::ConsoleWarnInOwnCategory, Verdict::TestFails },
    { "console.warn after filter rules switch warnings off", Plant::ConsoleWarnSwitchedOffByRules, Verdict::TestFails },
    { "console.warn switched off with the net taken off by name", Plant::ConsoleWarnSwitchedOffByName, Verdict::Passes },
    { "console.error", Plant::ConsoleError, Verdict::TestFails },
    { "console.error expected by the test", Plant::ExpectedConsoleError, Verdict::Passes },
    { "script error", Plant::ScriptError, Verdict::TestFails },
    { "type error in a script file", Plant::ScriptFileError, Verdict::TestFails },
    { "warning of another kind", Plant::WarningOfAnotherKind, Verdict::Passes },
    { "console.warn as the test object goes", Plant::ConsoleWarnAsTestObjectGoes, Verdict::RunFailsAtExit },
};

// Set only in the child's environment, so planted runs there and is skipped everywhere else.
const char* const childVariable = "SRA_WARNINGNET_CHILD";
// This must match the logged warning exactly for ignoreMessage to take it as expected.
const QString misspeltWrite = QStringLiteral("The QML bridge has no property pageCont; the write is dropped.");
// Shared by the three plain console.warn plants, which differ only in filter rules and opt-out.
const QByteArray consoleWarn = "import QtQuick\nItem { Component.onCompleted: console.warn('planted') }\n";

} // namespace

// Lets Plant and Verdict be QTest column types and be fetched with QFETCH.
Q_DECLARE_METATYPE(Plant)
Q_DECLARE_METATYPE(Verdict)

// The suite's net for QML warnings: a test fails on a QML or bridge warning
// that it does not expect, whatever its logging category or data tag; one it
// expects, or a warning of another kind, leaves it passing.
class TestWarningNet : public QObject
{
    Q_OBJECT

private slots:
    void childRunEnds_data();
    void childRunEnds();
    void planted_data();
    void planted();
    void handlerCheck_data();
    void handlerCheck();

private:
    std::unique_ptr<QObject> createFromQml(QQmlEngine& engine, const QByteArray& qml) const;

    // Outlive the test functions: made by the case that warns as they go.
    std::unique_ptr<QQmlEngine> m_pLastEngine;
    // Declared after the engine, so it is destroyed first and its onDestruction handler runs while
    // the engine is still there.
    std::unique_ptr<QObject> m_pLastObject;
};

void TestWarningNet::childRunEnds_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<Verdict>("verdict");
    for (const Case& each : cases)
        QTest::newRow(each.tag) << QString::fromLatin1(each.tag) << each.verdict;
}

void TestWarningNet::childRunEnds()
{
    QFETCH(QString, tag);
    QFETCH(Verdict, verdict);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The tag goes as one argument, so tags with blanks need no quoting.
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("planted:") + tag });
    // A timeout of -1 waits for as long as the child takes.
    QVERIFY(child.waitForFinished(-1));
    const QString output = QString::fromLocal8Bit(child.readAll());
    const QString row = QStringLiteral("TestWarningNet::planted(%1)").arg(tag);

    // A crash counts as an abnormal exit and fails the row, whatever the verdict.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // Only Passes ends with exit code 0. In the at-exit case the row itself passes but the run as
    // a whole fails.
    QVERIFY2((child.exitCode() == 0) == (verdict == Verdict::Passes), qPrintable(output));
    // Both Passes and RunFailsAtExit expect the row's PASS line in the child's output.
    const QString rowVerdict = verdict == Verdict::TestFails ? QStringLiteral("FAIL!  : ") : QStringLiteral("PASS   : ");
    QVERIFY2(output.contains(rowVerdict + row), qPrintable(output));
    // Only the at-exit case reports a failure outside the test functions.
    QCOMPARE(output.contains(QLatin1String("outside the test functions")), verdict == Verdict::RunFailsAtExit);
}

void TestWarningNet::planted_data()
{
    QTest::addColumn<Plant>("plant");
    for (const Case& each : cases)
        QTest::newRow(each.tag) << each.plant;
}

void TestWarningNet::planted()
{
    // The parent run skips every row. These rows only mean something in a child that childRunEnds
    // watches.
    if (qEnvironmentVariableIsEmpty(childVariable))
        QSKIP("Runs as the child of childRunEnds.");
    QFETCH(Plant, plant);
    VQmlFrame view;
    view.registerQmlTypes(false);
    MModel model;
    view.setModel(&model);

    switch (plant) {
    case Plant::ExpectedMisspeltBridgeWrite:
        // The warning is marked as expected, and the case then falls through to the same misspelt
        // write as the row that does not expect it.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(misspeltWrite));
        Q_FALLTHROUGH();
    case Plant::MisspeltBridgeWrite:
        // The write to a name the bridge lacks is refused, which makes it return false.
        QVERIFY(!model.setViewProperty("pageCont", 4));
        break;
    case Plant::MisspeltBridgeNameBound:
        QVERIFY(createFromQml(*view.engine(), "import QtQuick\nItem { property color shade: intrf.acentColor }\n"));
        break;
    case Plant::ConsoleWarn:
        QVERIFY(createFromQml(*view.engine(), consoleWarn));
        break;
    case Plant::ConsoleWarnInOwnCategory:
        QVERIFY(createFromQml(*view.engine(), "import QtQuick\nItem {\n"
                                              "    LoggingCategory { id: screens; name: 'sra.screens' }\n"
                                              "    Component.onCompleted: console.warn(screens, 'planted')\n}\n"));
        break;
    case Plant::ConsoleWarnSwitchedOffByRules:
        // The rules apply to the whole child process, so they cannot leak into the parent's rows.
        QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false\n*.critical=false"));
        QVERIFY(createFromQml(*view.engine(), consoleWarn));
        break;
    case Plant::ConsoleWarnSwitchedOffByName: {
        // Lives for this block only, so the opt-out ends at the break.
        const WarningNetOptOut optOut("the row shows that filter rules switch warnings off then");
        QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false"));
        QVERIFY(createFromQml(*view.engine(), consoleWarn));
        break;
    }
    case Plant::ExpectedConsoleError:
        // console.error arrives as a critical message, so that is the type expected here.
        QTest::ignoreMessage(QtCriticalMsg, "planted");
        Q_FALLTHROUGH();
    case Plant::ConsoleError:
        QVERIFY(createFromQml(*view.engine(), "import QtQuick\nItem { Component.onCompleted: console.error('planted') }\n"));
        break;
    case Plant::ScriptError:
        QVERIFY(createFromQml(*view.engine(), "import QtQuick\nItem { Component.onCompleted: intrf.noSuchCall() }\n"));
        break;
    case Plant::ScriptFileError: {
        // Written to the current directory, where the component's URL in createFromQml points, so
        // the relative import finds it.
        QFile script(QStringLiteral("planted.js"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("function nameOf(item) { return item.missing.name; }\n");
        script.close();
        QVERIFY(createFromQml(*view.engine(), "import QtQuick\nimport 'planted.js' as Planted\n"
                                              "Item { Component.onCompleted: Planted.nameOf(this) }\n"));
        break;
    }
    case Plant::WarningOfAnotherKind:
        // A warning in the program's own category, with no QML source, which the net lets through.
        qCWarning(lcApp) << "A socket error, which is no QML warning.";
        break;
    case Plant::ConsoleWarnAsTestObjectGoes:
        // Kept in members instead of locals, so the object outlives planted and warns at the end
        // of the run.
        m_pLastEngine = std::make_unique<QQmlEngine>();
        m_pLastObject = createFromQml(*m_pLastEngine, "import QtQml\nQtObject { Component.onDestruction: console.warn('gone') }\n");
        QVERIFY(m_pLastObject);
        break;
    }
}

// The build's check that no test takes the net off by a message handler or
// a logging filter of its own without naming a WarningNetOptOut.
void TestWarningNet::handlerCheck_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<bool>("refused");
    const QByteArray handler = "    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});\n";
    QTest::newRow("message handler that passes nothing on") << handler << true;
    // The blank before the parenthesis is there so that the check must still find the call.
    QTest::newRow("logging filter of its own") << QByteArray("    QLoggingCategory::installFilter (&quiet);\n") << true;
    QTest::newRow("message handler beside a named opt-out")
        << "    const WarningNetOptOut optOut(\"the test counts every message\");\n" + handler << false;
    // A WarningLog records messages without taking the net off, so it is not refused.
    QTest::newRow("messages recorded with the warning log") << QByteArray("    const WarningLog log;\n") << false;
}

void TestWarningNet::handlerCheck()
{
    QFETCH(QByteArray, source);
    QFETCH(bool, refused);
    const QString tests = QDir::current().filePath(QStringLiteral("checked-tests"));
    // The source goes under an app folder below the checked folder, laid out like the suite's own
    // tests.
    QVERIFY(QDir().mkpath(tests + QStringLiteral("/app")));
    QFile test(tests + QStringLiteral("/app/tst_planted.cpp"));
    QVERIFY(test.open(QIODevice::WriteOnly));
    test.write("void TestPlanted::run()\n{\n" + source + "}\n");
    test.close();

    QProcess check;
    // Runs the CMake script with -P, giving it the folder to scan as FOLDER.
    check.start(QStringLiteral(SRA_CMAKE_COMMAND),
                { QStringLiteral("-DFOLDER=") + tests,
                  QStringLiteral("-P"), QStringLiteral(SRA_SOURCE_DIR "/cmake/CheckMessageHandlers.cmake") });
    QVERIFY(check.waitForFinished(-1));
    const QString errors = QString::fromLocal8Bit(check.readAllStandardError());
    QCOMPARE(check.exitStatus(), QProcess::NormalExit);
    QVERIFY2((check.exitCode() != 0) == refused, qPrintable(errors));
    // A refusal names the offending file on standard error, and an accepted file is not mentioned.
    QCOMPARE(errors.contains(test.fileName()), refused);
}

std::unique_ptr<QObject> TestWarningNet::createFromQml(QQmlEngine& engine, const QByteArray& qml) const
{
    QQmlComponent component(&engine);
    // The URL puts the component in the current directory, so relative imports resolve there.
    component.setData(qml, QUrl::fromLocalFile(QDir::current().filePath(QStringLiteral("Planted.qml"))));
    // create returns null if the QML fails to build. The caller's QVERIFY checks for that, and the
    // unique_ptr owns the object from here on.
    return std::unique_ptr<QObject>(component.create());
}

SRA_TEST_MAIN(TestWarningNet)
#include "tst_warningnet.moc"
