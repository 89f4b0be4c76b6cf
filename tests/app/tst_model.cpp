/*
 * Tests that MModel::readDesign turns a design it cannot read into exactly one warning, whose text
 * is exactly the failure the HRoot reader gives for the same file, and that such a design leaves
 * no design path and an empty design root. A readable design is recorded with its path and no box.
 * The last test checks the project summary built from a project attribute, and the exit PIN the
 * bridge reads from MProject's static exit code.
 */
#include "HRoot.h"
#include "MModel.h"
#include "MProject.h"
#include "MQmlInterface.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"

#include <QXmlAttributes>

namespace {
// Fixtures are read from the source tree, not the build folder.
QString designFixture(const QString& name)
{
    return QStringLiteral(SRA_SOURCE_DIR "/tests/design/data/") + name;
}

// What the design reader itself says about the file.
QString readerFailure(const QString& path)
{
    // A fresh root and project, independent of any model, so the failure text is the reader's own.
    HRoot root;
    MProject project;
    QString failure;
    root.loadDesignFile(path, false, &project, &failure);
    return failure;
}
} // namespace

class TestModel : public QObject
{
    Q_OBJECT

private slots:
    void unreadableDesignIsReportedOnce_data();
    void unreadableDesignIsReportedOnce();
    void goodDesignIsRecordedSilently();
    void bridgeAndModelReadTheRecord();
};

void TestModel::unreadableDesignIsReportedOnce_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("textStart");
    QTest::newRow("saved below 4.2") << designFixture("old-version.mvt")
                                     << "Sonmara Remote builder cannot open this file. (version: 4.1";
    QTest::newRow("truncated") << designFixture("truncated.mvt")
                               << "Sonmara Remote builder cannot read the design file, it is damaged:\n";
    QTest::newRow("missing") << designFixture("no-such-design.mvt")
                             << "Sonmara Remote builder cannot read the design file:\n";
}

void TestModel::unreadableDesignIsReportedOnce()
{
    QFETCH(QString, path);
    QFETCH(QString, textStart);
    sra::test::ScriptedPrompts prompts;
    MModel model;
    model.initModel();

    QVERIFY(!model.readDesign(path));

    QCOMPARE(prompts.shown.size(), 1);
    const sra::test::ScriptedPrompts::Shown& shown = prompts.shown.constFirst();
    QCOMPARE(shown.kind, QStringLiteral("warning"));
    QCOMPARE(shown.title, QStringLiteral("Open Sonmara Designer File Error"));
    // The model passes the reader's text through unchanged, while the prefix pins down which
    // failure it is.
    QCOMPARE(shown.text, readerFailure(path));
    QVERIFY2(shown.text.startsWith(textStart), qPrintable(shown.text));
    // A failed read records nothing: no path, and no nodes under the design root.
    QCOMPARE(model.designPath(), QString());
    QCOMPARE(model.designRoot()->childCount(), 0);
}

void TestModel::goodDesignIsRecordedSilently()
{
    sra::test::ScriptedPrompts prompts;
    MModel model;
    model.initModel();
    const QString path = designFixture("processor.mvt");

    QVERIFY(model.readDesign(path));

    QCOMPARE(prompts.shown.size(), 0);
    QCOMPARE(model.designPath(), path);
    // The design root holds the read devices.
    QVERIFY(model.designRoot()->childCount() > 0);
}

// The project record as the model sums it up and the bridge shows its
// exit PIN.
void TestModel::bridgeAndModelReadTheRecord()
{
    MModel model;
    model.initModel();
    QVERIFY(model.project());
    QXmlAttributes facility;
    // Appends an attribute whose qualified name and local name are both "name", with no namespace
    // URI, and "Arena" as its value.
    facility.append("name", QString(), "name", "Arena");
    model.project()->setAttribute("Facility", facility);
    // The summary starts with the attribute's element name, then its value, then a blank line.
    QVERIFY(model.projectSummary().startsWith(QStringLiteral("Facility\nArena\n\n")));

    // The exit code is static, so a bridge made after it is set reads it without any link to the
    // model.
    MProject::setExitCode("8080");
    MQmlInterface bridge;
    QCOMPARE(bridge.getExitPIN(), QStringLiteral("8080"));
}

SRA_TEST_MAIN(TestModel)
#include "tst_model.moc"
