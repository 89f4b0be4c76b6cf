#include "MModel.h"
#include "SraLog.h"
#include "TestEnvironment.h"
#include "VQmlFrame.h"

#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>

#include <memory>

namespace {

// What a planted case does. Each runs in a run of its own (a child of this
// executable), since a caught warning fails the run it comes in.
enum class Plant {
    MisspeltBridgeWrite,
    ExpectedMisspeltBridgeWrite,
    MisspeltBridgeNameBound,
    ConsoleWarn,
    ScriptError,
    WarningOfAnotherKind,
    ConsoleWarnAsTestObjectGoes,
};

// How the child run ends.
enum class Verdict { Passes, TestFails, RunFailsAtExit };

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
    { "script error", Plant::ScriptError, Verdict::TestFails },
    { "warning of another kind", Plant::WarningOfAnotherKind, Verdict::Passes },
    { "console.warn as the test object goes", Plant::ConsoleWarnAsTestObjectGoes, Verdict::RunFailsAtExit },
};

const char* const childVariable = "SRA_WARNINGNET_CHILD";
const QString misspeltWrite = QStringLiteral("The QML bridge has no property pageCont; the write is dropped.");

} // namespace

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

private:
    std::unique_ptr<QObject> createFromQml(QQmlEngine& engine, const QByteArray& qml) const;

    // Outlive the test functions: made by the case that warns as they go.
    std::unique_ptr<QQmlEngine> m_pLastEngine;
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
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("planted:") + tag });
    QVERIFY(child.waitForFinished(-1));
    const QString output = QString::fromLocal8Bit(child.readAll());
    const QString row = QStringLiteral("TestWarningNet::planted(%1)").arg(tag);

    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2((child.exitCode() == 0) == (verdict == Verdict::Passes), qPrintable(output));
    const QString rowVerdict = verdict == Verdict::TestFails ? QStringLiteral("FAIL!  : ") : QStringLiteral("PASS   : ");
    QVERIFY2(output.contains(rowVerdict + row), qPrintable(output));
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
    if (qEnvironmentVariableIsEmpty(childVariable))
        QSKIP("Runs as the child of childRunEnds.");
    QFETCH(Plant, plant);
    VQmlFrame view;
    view.registerQmlTypes(false);
    MModel model;
    view.setModel(&model);

    switch (plant) {
    case Plant::ExpectedMisspeltBridgeWrite:
        QTest::ignoreMessage(QtWarningMsg, qPrintable(misspeltWrite));
        Q_FALLTHROUGH();
    case Plant::MisspeltBridgeWrite:
        QVERIFY(!model.setViewProperty("pageCont", 4));
        break;
    case Plant::MisspeltBridgeNameBound:
        QVERIFY(createFromQml(*view.engine(), "import QtQuick\nItem { property color shade: intrf.acentColor }\n"));
        break;
    case Plant::ConsoleWarn:
        QVERIFY(createFromQml(*view.engine(), "import QtQuick\nItem { Component.onCompleted: console.warn('planted') }\n"));
        break;
    case Plant::ScriptError:
        QVERIFY(createFromQml(*view.engine(), "import QtQuick\nItem { Component.onCompleted: intrf.noSuchCall() }\n"));
        break;
    case Plant::WarningOfAnotherKind:
        qCWarning(lcApp) << "A socket error, which is no QML warning.";
        break;
    case Plant::ConsoleWarnAsTestObjectGoes:
        m_pLastEngine = std::make_unique<QQmlEngine>();
        m_pLastObject = createFromQml(*m_pLastEngine, "import QtQml\nQtObject { Component.onDestruction: console.warn('gone') }\n");
        QVERIFY(m_pLastObject);
        break;
    }
}

std::unique_ptr<QObject> TestWarningNet::createFromQml(QQmlEngine& engine, const QByteArray& qml) const
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl::fromLocalFile(QDir::current().filePath(QStringLiteral("Planted.qml"))));
    return std::unique_ptr<QObject>(component.create());
}

SRA_TEST_MAIN(TestWarningNet)
#include "tst_warningnet.moc"
