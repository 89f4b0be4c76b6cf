/*
 * Tests MProject, which holds a facility name, three contact groups, numbered comments and an exit
 * code that is static and shared by every instance. It compares two ways of writing: setAttribute
 * with an element and its attributes replaces a whole group, while setAttribute with a group, key
 * and text sets one field. Each table row fills the record with "old", makes one call and compares
 * every field, the exit code included, with the expected changes. Separate tests cover the summary
 * text, reset, and how the order of facility and exit-code calls decides whether the code
 * survives.
 */
#include "MProject.h"
#include "TestEnvironment.h"

#include <QXmlAttributes>

namespace {
using Texts = QList<QPair<QString, QString>>;

// Each pair goes in as both qualified and local name, with no namespace, so a lookup by either
// name finds it.
QXmlAttributes attributesOf(const Texts& pairs)
{
    QXmlAttributes attributes;
    for (const auto& pair : pairs)
        attributes.append(pair.first, QString(), pair.first, pair.second);
    return attributes;
}

// Every field of the record by a short name, so that a table can say which
// fields a call changed.
QMap<QString, QString> fieldsOf(const MProject& project)
{
    QMap<QString, QString> fields {
        { "facility", project.facilityName() },
        { "bm.name", project.businessManagerName() },
        { "bm.email", project.businessManagerEmail() },
        { "bm.tel", project.businessManagerTel() },
        { "eng.name", project.engineerName() },
        { "eng.email", project.engineerEmail() },
        { "eng.tel", project.engineerTel() },
        { "cust.name", project.customerName() },
        { "cust.address", project.customerAddress() },
        { "cust.email", project.customerEmail() },
        { "cust.tel", project.customerTel() },
        { "exit", MProject::exitCode() },
    };
    // Comments are numbered from 1 to commentCount inclusive, so their keys run comment1, comment2
    // and on.
    for (int number = 1; number <= MProject::commentCount; ++number)
        fields.insert(QStringLiteral("comment%1").arg(number), project.comment(number));
    return fields;
}

// A record whose every field holds "old", with the exit code "old" too.
void fillWithOld(MProject& project)
{
    const Texts contact { { "name", "old" }, { "email", "old" }, { "tel", "old" }, { "address", "old" } };
    // Every group gets all four keys, address included, so a row shows plainly which fields a call
    // leaves at "old".
    for (const char* group : { "Facility", "BusinessManeger", "Engineer", "Customer" })
        project.setAttribute(group, attributesOf(contact));
    Texts comments;
    for (int number = 1; number <= MProject::commentCount; ++number)
        comments << qMakePair(QStringLiteral("comment%1").arg(number), QStringLiteral("old"));
    project.setAttribute("Comments", attributesOf(comments));
    // The exit code lives on the class, not in the record, so it is set through the static setter.
    MProject::setExitCode("old");
}

using Changes = QMap<QString, QString>;

// Takes the fields by value and overwrites just the keys named in changes, which gives the state a
// row expects after its call.
Changes withChanges(Changes fields, const Changes& changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        fields[it.key()] = it.value();
    return fields;
}
} // namespace

class TestProject : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void freshSummary();
    void filledSummary();
    void resetKeepsExitCode();
    void designForm_data();
    void designForm();
    void panelForm_data();
    void panelForm();
    void panelExitCodeFollowsFacilityOrder();
    void designExitCodeIsWipedByPanelFacility();
};

void TestProject::init()
{
    // The exit code is shared by every MProject and outlives each test, so it is cleared first;
    // without this, a code set by one test would show up in the next.
    MProject::setExitCode(QString());
}

void TestProject::freshSummary()
{
    const MProject project;
    // A fresh record has the facility "SITE NAME" and every other field empty. Each group is a
    // header, one line per field, then an empty line: after the header, the three-field groups end
    // in four newlines and the customer, with four fields, in five.
    QCOMPARE(project.summary(), QStringLiteral("Facility\nSITE NAME\n\n"
                                               "Business Manager\n\n\n\n\n"
                                               "Engineer\n\n\n\n\n"
                                               "Customer\n\n\n\n\n\n"));
}

void TestProject::filledSummary()
{
    MProject project;
    project.setAttribute("Facility", attributesOf({ { "name", "Opera" } }));
    project.setAttribute("BusinessManeger", attributesOf({ { "name", "Bo" }, { "email", "bo@x" }, { "tel", "1" } }));
    project.setAttribute("Engineer", attributesOf({ { "name", "En" }, { "email", "en@x" }, { "tel", "2" } }));
    project.setAttribute("Customer", attributesOf({ { "name", "Cu" }, { "address", "Road 3" }, { "email", "cu@x" },
                                                    { "tel", "3" } }));
    project.setAttribute("Comments", attributesOf({ { "comment1", "not shown" } }));
    // Comments and the exit code are set here, yet the summary leaves both out.
    MProject::setExitCode("1234");

    QCOMPARE(project.summary(), QStringLiteral("Facility\nOpera\n\n"
                                               "Business Manager\nBo\nbo@x\n1\n\n"
                                               "Engineer\nEn\nen@x\n2\n\n"
                                               "Customer\nCu\nRoad 3\ncu@x\n3\n\n"));
}

void TestProject::resetKeepsExitCode()
{
    MProject project;
    fillWithOld(project);
    // reset empties every field and restores the default facility name, but the static exit code
    // keeps its value.
    project.reset();
    Changes expected;
    for (const QString& field : fieldsOf(project).keys())
        expected.insert(field, QString());
    expected["facility"] = "SITE NAME";
    expected["exit"] = "old";
    QCOMPARE(fieldsOf(project), expected);
}

void TestProject::designForm_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<Texts>("attributes");
    QTest::addColumn<Changes>("changes");

    QTest::newRow("facility") << "Facility" << Texts { { "name", "Hall" } } << Changes { { "facility", "Hall" } };
    // On this path "None" is stored as written; the one-key path in panelForm_data stores it as
    // empty.
    QTest::newRow("facility None as written") << "Facility" << Texts { { "name", "None" } }
                                              << Changes { { "facility", "None" } };
    QTest::newRow("business manager") << "BusinessManeger" << Texts { { "name", "N" }, { "email", "E" }, { "tel", "T" } }
                                      << Changes { { "bm.name", "N" }, { "bm.email", "E" }, { "bm.tel", "T" } };
    // An element replaces its whole group: attributes it lacks become empty rather than keeping
    // "old".
    QTest::newRow("engineer, missing attributes empty") << "Engineer" << Texts { { "tel", "T" } }
                                                        << Changes { { "eng.name", "" }, { "eng.email", "" }, { "eng.tel", "T" } };
    QTest::newRow("customer with only a name") << "Customer" << Texts { { "name", "N" } }
                                               << Changes { { "cust.name", "N" }, { "cust.address", "" },
                                                            { "cust.email", "" }, { "cust.tel", "" } };
    // Comments likewise clears every numbered comment it does not name.
    QTest::newRow("comments") << "Comments" << Texts { { "comment2", "two" }, { "comment6", "six" } }
                              << Changes { { "comment1", "" }, { "comment2", "two" }, { "comment3", "" },
                                           { "comment4", "" }, { "comment5", "" }, { "comment6", "six" } };
    QTest::newRow("exit code") << "ExitCode" << Texts { { "ExitPIN", "4321" } } << Changes { { "exit", "4321" } };
    // Only ExitPIN is read, case-sensitively; with another spelling the code becomes empty, since
    // the element still replaces it.
    QTest::newRow("exit code, other spelling") << "ExitCode" << Texts { { "exitPIN", "4321" } }
                                               << Changes { { "exit", "" } };
    // Only the element name BusinessManeger, spelled as here, reaches the manager fields. Other
    // spellings, a change of case and unknown elements leave every field as it was.
    QTest::newRow("correct spelling of manager is not read") << "BusinessManager" << Texts { { "name", "N" } }
                                                             << Changes();
    QTest::newRow("element names are case-sensitive") << "engineer" << Texts { { "name", "N" } } << Changes();
    QTest::newRow("unknown element") << "Site" << Texts { { "name", "N" } } << Changes();
}

void TestProject::designForm()
{
    QFETCH(QString, element);
    QFETCH(Texts, attributes);
    QFETCH(Changes, changes);
    MProject project;
    fillWithOld(project);
    const Changes expected = withChanges(fieldsOf(project), changes);

    // setAttribute returns true for every row, whether or not the element is known.
    QVERIFY(project.setAttribute(element, attributesOf(attributes)));
    QCOMPARE(fieldsOf(project), expected);
}

void TestProject::panelForm_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Changes>("changes");

    // On the one-key path, any key of the Facility group empties the exit code, whether or not it
    // is name.
    QTest::newRow("facility") << "Facility" << "name" << "Hall" << Changes { { "facility", "Hall" }, { "exit", "" } };
    // Here a facility name of "None" is stored as empty.
    QTest::newRow("facility None is empty") << "Facility" << "name" << "None"
                                            << Changes { { "facility", "" }, { "exit", "" } };
    QTest::newRow("other facility key only wipes the code") << "Facility" << "city" << "Oslo"
                                                            << Changes { { "exit", "" } };
    // A one-key call changes just the field its key names; the rest of the group keeps "old",
    // unlike a whole-element call.
    QTest::newRow("manager e-mail") << "BusinessManeger" << "email" << "m@x" << Changes { { "bm.email", "m@x" } };
    QTest::newRow("engineer telephone") << "Engineer" << "tel" << "5" << Changes { { "eng.tel", "5" } };
    QTest::newRow("customer address") << "Customer" << "address" << "Road" << Changes { { "cust.address", "Road" } };
    QTest::newRow("comment 6") << "Comments" << "comment6" << "six" << Changes { { "comment6", "six" } };
    // The one-key path reads exitPIN and the element path reads ExitPIN; each ignores the other
    // spelling.
    QTest::newRow("exit code") << "ExitCode" << "exitPIN" << "1111" << Changes { { "exit", "1111" } };
    QTest::newRow("exit code, design spelling") << "ExitCode" << "ExitPIN" << "1111" << Changes();
    // A comment number past those the record keeps, a group name that is not read, or a key from
    // another group's fields changes nothing.
    QTest::newRow("comment 7") << "Comments" << "comment7" << "seven" << Changes();
    QTest::newRow("correct spelling of manager") << "BusinessManager" << "name" << "N" << Changes();
    QTest::newRow("customer key of another group") << "Engineer" << "address" << "Road" << Changes();
}

void TestProject::panelForm()
{
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(Changes, changes);
    MProject project;
    fillWithOld(project);
    const Changes expected = withChanges(fieldsOf(project), changes);

    project.setAttribute(group, key, text);
    QCOMPARE(fieldsOf(project), expected);
}

void TestProject::panelExitCodeFollowsFacilityOrder()
{
    MProject project;
    // Facility first, then the code: the code survives. In the reverse order below, the facility
    // call wipes it, so the facility must be set before the exit code.
    project.setAttribute("Facility", "name", "Hall");
    project.setAttribute("ExitCode", "exitPIN", "2468");
    QCOMPARE(MProject::exitCode(), QStringLiteral("2468"));

    project.setAttribute("ExitCode", "exitPIN", "1357");
    project.setAttribute("Facility", "name", "Hall");
    QCOMPARE(MProject::exitCode(), QString());
}

// The design is read before the panel: a panel that names its facility
// wipes the code the design gave.
void TestProject::designExitCodeIsWipedByPanelFacility()
{
    MProject project;
    project.setAttribute("ExitCode", attributesOf({ { "ExitPIN", "9999" } }));
    QCOMPARE(MProject::exitCode(), QStringLiteral("9999"));
    project.setAttribute("Facility", "name", "Hall");
    QCOMPARE(MProject::exitCode(), QString());
}

SRA_TEST_MAIN(TestProject)
#include "tst_project.moc"
