/*
 * Qt Test cases for CAttributes, which turns key/value pairs read from a panel file into typed
 * fields on a record. changedFields compares a record with a freshly built one, so one expected
 * string shows both what a key changed and that nothing else moved. Most cases build a TestControl
 * so the record has an owner. nodeLookups also attaches a FakeNode as the chassis to show when
 * missing channel labels and card pins are fetched from it. linkedTransform builds a small tree of
 * controls to show how a link id is resolved to another control's transform.
 */
#include "CAttributes.h"
#include "FakeNode.h"
#include "TStrV.h"
#include "TestControl.h"
#include "TestEnvironment.h"

#include <QLocale>
#include <climits>

namespace {

// Every field that differs from a fresh record, as "name=value" joined by
// ", " (the block type left out): one text shows what a key changed and
// that it changed nothing else.
QString changedFields(const CAttributes& attributes)
{
    // The baseline is a default-constructed record, so a key that writes a field's start value
    // leaves no trace here: cardPin=-1 on its own prints nothing, while minLimit=0 prints because
    // the start value is -40.
    const CAttributes fresh;
    QStringList out;
    auto text = [&](const char* name, const QString& value, const QString& initial) {
        if (value != initial)
            out << QString("%1=%2").arg(name, value);
    };
    // Numbers are printed as doubles with up to 12 significant digits, so 4294967295 prints in
    // full rather than as an exponent, and -12.5 prints exactly.
    auto number = [&](const char* name, double value, double initial) {
        if (value != initial)
            out << QString("%1=%2").arg(name).arg(value, 0, 'g', 12);
    };
    auto flag = [&](const char* name, bool value, bool initial) {
        if (value != initial)
            out << QString("%1=%2").arg(name, value ? "true" : "false");
    };
    // The order of these calls fixes the order of the joined text, so expected strings must list
    // fields in this order, e.g. "index1=1, minimum=-20, maximum=6".
    number("index1", attributes.index1(), fresh.index1());
    number("index2", attributes.index2(), fresh.index2());
    number("link", attributes.link(), fresh.link());
    text("set", attributes.set(), fresh.set());
    text("format", attributes.format(), fresh.format());
    text("transform", attributes.transform(), fresh.transform());
    text("units", attributes.units(), fresh.units());
    number("minimum", attributes.minimum(), fresh.minimum());
    number("minLimit", attributes.minLimit(), fresh.minLimit());
    number("maximum", attributes.maximum(), fresh.maximum());
    number("maxLimit", attributes.maxLimit(), fresh.maxLimit());
    number("step", attributes.step(), fresh.step());
    number("precision", attributes.precision(), fresh.precision());
    number("field", attributes.field(), fresh.field());
    number("struct", attributes.structType(), fresh.structType());
    text("channelLabel", attributes.channelLabel(), fresh.channelLabel());
    number("cardPin", attributes.cardPin(), fresh.cardPin());
    text("callType", attributes.callType(), fresh.callType());
    flag("enableEdit", attributes.enableEdit(), fresh.enableEdit());
    flag("actionSet", attributes.actionSet(), fresh.actionSet());
    flag("actionReset", attributes.actionReset(), fresh.actionReset());
    flag("doNotPoll", attributes.doNotPoll(), fresh.doNotPoll());
    return out.join(", ");
}

} // namespace

// Qt Test runs these private slots in declaration order, and each *_data slot supplies the rows
// for the test of the same name.
class TestAttributes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void startValues();
    void oneKey_data();
    void oneKey();
    void firstBlockNamesTheType();
    void actionFlagsAreNeverCleared();

    void nodeLookups_data();
    void nodeLookups();

    void precisionFromFormat_data();
    void precisionFromFormat();
    void setPrecisionReconfiguresTheTransform();
    void setIndex2ReturnsThePreviousValue();

    void linkedTransform_data();
    void linkedTransform();
};

// Runs once before every other test. German uses a decimal comma, so the oneKey rows that accept
// "-12.5" and reject "-12,5" show that number parsing ignores the default locale.
void TestAttributes::initTestCase()
{
    // Panel files write numbers the same way on every desktop.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

// Most fields start at zero or empty. The exceptions are minLimit -40, cardPin -1 and enableEdit
// true. A record made on its own has no owner, while a TestControl's record reports that control
// as its owner.
void TestAttributes::startValues()
{
    const CAttributes attributes;
    QCOMPARE(attributes.attributeType(), QString());
    QCOMPARE(attributes.index1(), 0);
    QCOMPARE(attributes.index2(), 0);
    QCOMPARE(attributes.link(), 0u);
    QCOMPARE(attributes.minimum(), 0.0f);
    QCOMPARE(attributes.minLimit(), -40.0f);
    QCOMPARE(attributes.maximum(), 0.0f);
    QCOMPARE(attributes.maxLimit(), 0.0f);
    QCOMPARE(attributes.step(), 0.0f);
    QCOMPARE(attributes.precision(), 0);
    QCOMPARE(attributes.field(), 0u);
    QCOMPARE(attributes.structType(), 0u);
    QCOMPARE(attributes.cardPin(), -1);
    QVERIFY(attributes.enableEdit());
    QVERIFY(!attributes.actionSet());
    QVERIFY(!attributes.actionReset());
    QVERIFY(!attributes.doNotPoll());
    QVERIFY(attributes.set().isEmpty() && attributes.format().isEmpty() && attributes.transform().isEmpty());
    QVERIFY(attributes.units().isEmpty() && attributes.channelLabel().isEmpty() && attributes.callType().isEmpty());
    QCOMPARE(attributes.owner(), nullptr);

    TestControl control;
    QCOMPARE(control.attributes().owner(), &control);
}

// Each row writes one key to a record that has an owner but no chassis; "changed" is the expected
// changedFields text, and an empty text means the value was rejected and the field kept its start
// value.
void TestAttributes::oneKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("changed");

    QTest::newRow("index1") << "index1" << "7" << "index1=7";
    QTest::newRow("index1 negative") << "index1" << "-3" << "index1=-3";
    QTest::newRow("index1 with blanks") << "index1" << " 12 " << "index1=12";
    // This is INT_MAX + 1, so the whole value is rejected and index1 stays 0 rather than being
    // clipped or wrapped.
    QTest::newRow("index1 past 32 bits") << "index1" << "2147483648" << "";
    QTest::newRow("index1 not a number") << "index1" << "abc" << "";
    QTest::newRow("index1 fraction") << "index1" << "1.5" << "";
    QTest::newRow("index2") << "index2" << "5" << "index2=5";
    QTest::newRow("index2 not a number") << "index2" << "x5" << "";

    QTest::newRow("link hex") << "link" << "0x10" << "link=16";
    QTest::newRow("link decimal") << "link" << "16" << "link=16";
    QTest::newRow("link negative") << "link" << "-1" << "";
    QTest::newRow("link hex letters past F") << "link" << "0xZZ" << "";
    // Only a lower-case "0x" prefix selects hex; "0X10" and a bare "0x" are rejected.
    QTest::newRow("link upper-case prefix") << "link" << "0X10" << "";
    QTest::newRow("link bare prefix") << "link" << "0x" << "";
    // UINT_MAX is accepted in both decimal and hex, and one more (next row but one) is rejected.
    QTest::newRow("link highest") << "link" << "4294967295" << "link=4294967295";
    QTest::newRow("link highest hex") << "link" << "0xFFFFFFFF" << "link=4294967295";
    QTest::newRow("link past 32 bits") << "link" << "4294967296" << "";
    QTest::newRow("field hex") << "field" << "0x1f" << "field=31";
    QTest::newRow("field not a number") << "field" << "abc" << "";
    QTest::newRow("struct") << "struct" << "9" << "struct=9";
    QTest::newRow("struct negative") << "struct" << "-9" << "";

    QTest::newRow("set") << "set" << "F,O,T" << "set=F,O,T";
    QTest::newRow("format") << "format" << "nn.n" << "format=nn.n";
    QTest::newRow("units") << "units" << "pct" << "units=pct";
    QTest::newRow("transform") << "transform" << "strV" << "transform=strV";
    QTest::newRow("callType") << "callType" << "VoIP" << "callType=VoIP";

    QTest::newRow("minimum") << "minimum" << "-12.5" << "minimum=-12.5";
    QTest::newRow("minimum decimal comma") << "minimum" << "-12,5" << "";
    QTest::newRow("minimum not a number") << "minimum" << "abc" << "";
    QTest::newRow("minimum infinite") << "minimum" << "inf" << "";
    QTest::newRow("minimum NaN") << "minimum" << "nan" << "";
    // 1e40 is beyond the float range, so it is rejected like inf and nan instead of becoming
    // infinite.
    QTest::newRow("minimum past float") << "minimum" << "1e40" << "";
    QTest::newRow("maximum") << "maximum" << "12" << "maximum=12";
    QTest::newRow("step") << "step" << "0.5" << "step=0.5";
    QTest::newRow("minLimit") << "minLimit" << "-80" << "minLimit=-80";
    // minLimit differs from the other numbers: a value that does not parse writes 0, and 0 shows
    // as a change from the start value of -40.
    QTest::newRow("minLimit not a number") << "minLimit" << "low" << "minLimit=0";
    QTest::newRow("maxLimit") << "maxLimit" << "10" << "maxLimit=10";

    // These rows record the results as they stand: "0", "yes" and "-1" clear enableEdit, while "2"
    // leaves it true. For doNotPoll, only "1" sets it.
    QTest::newRow("enableEdit 0") << "enableEdit" << "0" << "enableEdit=false";
    QTest::newRow("enableEdit word") << "enableEdit" << "yes" << "enableEdit=false";
    QTest::newRow("enableEdit 2") << "enableEdit" << "2" << "";
    QTest::newRow("enableEdit negative") << "enableEdit" << "-1" << "enableEdit=false";
    QTest::newRow("doNotPoll 1") << "doNotPoll" << "1" << "doNotPoll=true";
    QTest::newRow("doNotPoll 0") << "doNotPoll" << "0" << "";
    QTest::newRow("doNotPoll word") << "doNotPoll" << "yes" << "";

    QTest::newRow("cardPin") << "cardPin" << "3" << "cardPin=3";
    QTest::newRow("cardPin 0") << "cardPin" << "0" << "cardPin=0";
    QTest::newRow("channelLabel") << "channelLabel" << "Mic 1" << "channelLabel=Mic 1";
    // Without a chassis, a one-character label is not stored, and a negative pin leaves the start
    // value of -1.
    QTest::newRow("channelLabel one character, unbound") << "channelLabel" << "x" << "";
    QTest::newRow("cardPin negative, unbound") << "cardPin" << "-1" << "";

    QTest::newRow("action SET") << "action" << "SET" << "actionSet=true";
    QTest::newRow("action RESET") << "action" << "RESET" << "actionReset=true";
    // Action words are matched case-sensitively, and so are keys.
    QTest::newRow("action lower case") << "action" << "set" << "";

    QTest::newRow("key case matters") << "Index1" << "7" << "";
    QTest::newRow("unknown key") << "colour" << "red" << "";
}

void TestAttributes::oneKey()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, changed);

    TestControl control;
    CAttributes& attributes = control.attributes();
    // setAttribute returns true for every row, even when the value is rejected or the key is
    // unknown, so the return value cannot be used to detect a bad pair.
    QVERIFY(attributes.setAttribute("list", key, value));
    QCOMPARE(changedFields(attributes), changed);
    QCOMPARE(attributes.attributeType(), QString("list"));
}

// The first block name stays as the type: later "range" keys are still applied but do not rename
// the type.
void TestAttributes::firstBlockNamesTheType()
{
    CAttributes attributes;
    attributes.setAttribute("list", "index1", "1");
    attributes.setAttribute("range", "minimum", "-20");
    attributes.setAttribute("range", "maximum", "6");
    QCOMPARE(attributes.attributeType(), QString("list"));
    QCOMPARE(changedFields(attributes), QString("index1=1, minimum=-20, maximum=6"));
}

// SET and RESET each latch their own flag. Any later action word, including an unrecognised one,
// clears neither flag.
void TestAttributes::actionFlagsAreNeverCleared()
{
    CAttributes attributes;
    attributes.setAttribute("list", "action", "SET");
    attributes.setAttribute("list", "action", "RESET");
    attributes.setAttribute("list", "action", "NONE");
    QVERIFY(attributes.actionSet());
    QVERIFY(attributes.actionReset());
}

// "asked" lists the channels the FakeNode was queried for, in order. With index1=3 a lookup asks
// for channel 2, which the table in nodeLookups maps to label "Ch 3" and pin 10 + 2 = 12.
void TestAttributes::nodeLookups_data()
{
    QTest::addColumn<QStringList>("keys"); // "key=value" in file order
    QTest::addColumn<QString>("changed");
    QTest::addColumn<QList<int>>("asked");

    QTest::newRow("one-character label asks for index1 - 1")
        << QStringList{ "index1=3", "channelLabel=x" } << "index1=3, channelLabel=Ch 3" << QList<int>{ 2 };
    QTest::newRow("empty label asks too") << QStringList{ "index1=1", "channelLabel=" }
                                          << "index1=1, channelLabel=Ch 1" << QList<int>{ 0 };
    QTest::newRow("two-character label is kept")
        << QStringList{ "index1=3", "channelLabel=L1" } << "index1=3, channelLabel=L1" << QList<int>{};
    QTest::newRow("negative pin asks for index1 - 1")
        << QStringList{ "index1=3", "cardPin=-1" } << "index1=3, cardPin=12" << QList<int>{ 2 };
    QTest::newRow("pin 3 is kept") << QStringList{ "index1=3", "cardPin=3" } << "index1=3, cardPin=3"
                                   << QList<int>{};
    // The label comes before index1, so the lookup uses index1's start value 0 and asks for
    // channel -1. The node has no entry there, so the label stays empty.
    QTest::newRow("lookup uses index1 as read so far")
        << QStringList{ "channelLabel=x", "index1=3" } << "index1=3" << QList<int>{ -1 };
    // With index1 at INT_MIN the query is INT_MIN itself, not INT_MIN - 1, which would overflow.
    // No entry exists there, so the pin keeps -1.
    QTest::newRow("lowest index1 does not wrap")
        << QStringList{ "index1=-2147483648", "cardPin=-1" } << "index1=-2147483648" << QList<int>{ INT_MIN };
}

void TestAttributes::nodeLookups()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, changed);
    QFETCH(QList<int>, asked);

    FakeNode node;
    // Channels 0 to 3 get labels "Ch 1" to "Ch 4" and pins 10 to 13, so any other channel finds
    // nothing.
    for (int channel = 0; channel < 4; ++channel) {
        node.channelLabels.insert(channel, QString("Ch %1").arg(channel + 1));
        node.cardPins.insert(channel, 10 + channel);
    }
    TestControl control;
    control.setChassis(&node);
    for (const QString& pair : keys) {
        // The pair is split at the first '=', so "channelLabel=" yields an empty value, which
        // still triggers a lookup.
        const qsizetype equals = pair.indexOf('=');
        control.setAttribute("list", pair.left(equals), pair.mid(equals + 1));
    }
    QCOMPARE(changedFields(control.attributes()), changed);
    QCOMPARE(node.askedChannels, asked);
}

// Precision counts every character after the first '.', e.g. "n.n.n" leaves "n.n", giving 3, while
// a format with no point or only "." gives 0.
void TestAttributes::precisionFromFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("precision");

    QTest::newRow("one after the point") << "nn.n" << 1;
    QTest::newRow("two after the point") << "n.nn" << 2;
    QTest::newRow("no point") << "nnn" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("a single point") << "." << 0;
    QTest::newRow("counted from the first point") << "n.n.n" << 3;
}

// Setting the format alone does not derive precision; it stays 0 until computePrecision is called.
void TestAttributes::precisionFromFormat()
{
    QFETCH(QString, format);
    QFETCH(int, precision);

    CAttributes attributes;
    attributes.setAttribute("range", "format", format);
    QCOMPARE(attributes.precision(), 0);
    attributes.computePrecision();
    QCOMPARE(attributes.precision(), precision);
}

void TestAttributes::setPrecisionReconfiguresTheTransform()
{
    TestControl control;
    control.setAttribute("range", "format", "nn.n");
    // Precision is computed before configure() so the first text shows one decimal, 1.236 ->
    // "1.2". The point in the text despite the German default locale shows the display ignores
    // that locale.
    control.computePrecision();
    auto* pTransform = new TStrV;
    control.giveTransform(pTransform);
    pTransform->configure();
    pTransform->setDisplayValue(1.236f);
    QCOMPARE(pTransform->getDisplayText(), QString("1.2"));

    // setPrecision alone, with no second configure(), changes the owner's transform output to two
    // decimals, 1.236 -> "1.24".
    control.attributes().setPrecision(2);
    pTransform->setDisplayValue(1.236f);
    QCOMPARE(pTransform->getDisplayText(), QString("1.24"));

    // Without an owner there is no transform to tell.
    CAttributes loose;
    loose.setPrecision(3);
    QCOMPARE(loose.precision(), 3);
}

// setIndex2 returns the value it replaced, first 4 then 9, and the new value is stored.
void TestAttributes::setIndex2ReturnsThePreviousValue()
{
    CAttributes attributes;
    attributes.setAttribute("list", "index2", "4");
    QCOMPARE(attributes.setIndex2(9), 4);
    QCOMPARE(attributes.setIndex2(0), 9);
    QCOMPARE(attributes.index2(), 0);
}

// Links resolve by control id anywhere under the root: 0x20 is 32, the target in another panel.
// The asker's own id 21 returns its own transform. A control without a transform, an unknown id,
// link 0, or a record with no owner all give null.
void TestAttributes::linkedTransform_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("owned");
    QTest::addColumn<QString>("found"); // "target", "self" or "" for null

    QTest::newRow("control in another panel") << "0x20" << true << "target";
    QTest::newRow("own id") << "21" << true << "self";
    QTest::newRow("control without transform") << "30" << true << "";
    QTest::newRow("no such control") << "99" << true << "";
    QTest::newRow("link 0") << "0" << true << "";
    QTest::newRow("no owner") << "32" << false << "";
}

void TestAttributes::linkedTransform()
{
    QFETCH(QString, link);
    QFETCH(bool, owned);
    QFETCH(QString, found);

    // root 1 -> panel 2 -> controls 21 (the asker) and 30 (no transform);
    // root 1 -> panel 3 -> control 32 (the target).
    TestControl root(1);
    // The ids match the tree drawn in the comment above; only 21 and 32 get a transform, so a
    // lookup that reaches 30 has nothing to return.
    TestControl* pPanel2 = root.addChild(2);
    TestControl* pAsker = pPanel2->addChild(21);
    pPanel2->addChild(30);
    TestControl* pTarget = root.addChild(3)->addChild(32);
    pAsker->giveTransform(new TStrV);
    pTarget->giveTransform(new TStrV);

    CAttributes loose;
    CAttributes& attributes = owned ? pAsker->attributes() : loose;
    attributes.setAttribute("list", "link", link);

    // Maps the row's "found" word to the transform expected back, with any other word meaning
    // null.
    TTransform* pExpected = found == "target" ? pTarget->transform()
        : found == "self"                     ? pAsker->transform()
                                              : nullptr;
    QCOMPARE(attributes.getLinkedTransform(), pExpected);
}

SRA_TEST_MAIN(TestAttributes)
#include "tst_attributes.moc"
