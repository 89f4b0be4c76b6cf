/*
 * Exercises each transform family the factory can build, driving its data and reply setters and
 * reading the results back through its getters. The Configured helper builds a transform by name
 * and fills a "list" attribute group before configure runs, the same order a bound control uses.
 * Some tests instead build a type directly to check its unconfigured state. The getter wrappers
 * start from sentinel values, so a getter that writes nothing shows up in the comparisons.
 * Table-driven slots pair with their _data functions, and QSignalSpy counts replyValueReady to
 * show which reply setters announce a value.
 */
#include "CAttributes.h"
#include "FakeNode.h"
#include "TBin8.h"
#include "TChrL.h"
#include "TGrpV.h"
#include "THexL.h"
#include "TPassThrough.h"
#include "TStrL.h"
#include "TStrV.h"
#include "TText.h"
#include "TTransformFactory.h"
#include "TestEnvironment.h"
#include "coreString.h"

#include <QSignalSpy>
#include <QLocale>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// A transform made by the factory and configured from a "set" list and
// other attribute keys, as a bound control would.
struct Configured
{
    // Declared before pTransform, so it is destroyed after the transform; the pointer handed to
    // setAttributes therefore stays valid for the transform's whole life.
    CAttributes attributes;
    std::unique_ptr<TTransform> pTransform;

    // A null set adds no "set" key at all, which differs from an empty string. The chrL rows show
    // an unconfigured list reading back "?" while an empty list reads back an empty text.
    explicit Configured(const QString& name, const QString& set = QString(),
                        const QList<std::pair<QString, QString>>& keys = {})
        : pTransform(TTransformFactory().create(name))
    {
        if (!set.isNull())
            attributes.setAttribute("list", "set", set);
        for (const auto& [key, value] : keys)
            attributes.setAttribute("list", key, value);
        // Every key is set and precision computed before configure runs, because configure is
        // where the transform reads them; chrLIndexes shows a later change is picked up only by
        // another configure.
        attributes.computePrecision();
        pTransform->setAttributes(&attributes);
        pTransform->configure();
    }
    // Lets tests call transform members directly on a Configured; tests that need a TTransform
    // reference dereference pTransform instead.
    TTransform* operator->() const { return pTransform.get(); }
};

// Each of these helpers turns an out-parameter getter into a returned value that QCOMPARE can use.
QString dataText(const TTransform& transform)
{
    QString text;
    transform.getDataText(text);
    return text;
}

QString replyText(const TTransform& transform)
{
    QString text;
    transform.getReplyText(text);
    return text;
}

// Starts at INT_MIN so a getter that leaves its argument alone can be told apart from one that
// writes 0; textQueryRecord relies on this.
int dataInt(const TTransform& transform)
{
    int value = std::numeric_limits<int>::min();
    transform.getDataInt(value);
    return value;
}

int replyInt(const TTransform& transform)
{
    int value = std::numeric_limits<int>::min();
    transform.getReplyInt(value);
    return value;
}

// -1000 lies outside every value the tests expect, so an untouched argument shows as -1000 rather
// than as a plausible reading.
float dataFloat(const TTransform& transform)
{
    float value = -1000.0f;
    transform.getDataFloat(value);
    return value;
}

float replyFloat(const TTransform& transform)
{
    float value = -1000.0f;
    transform.getReplyFloat(value);
    return value;
}

// 0xAA marks an untouched byte; the result widens to int so it compares against the int columns of
// the data tables.
int dataByte(const TTransform& transform)
{
    quint8 value = 0xAA;
    transform.getData(value);
    return value;
}

int replyByte(const TTransform& transform)
{
    quint8 value = 0xAA;
    transform.getReply(value);
    return value;
}

// Builds "e0,e1,...": numberedList(3) gives "e0,e1,e2". Lists of 300 entries probe what happens
// past the 256 indexes a byte can hold.
QString numberedList(int count, const QString& prefix = "e")
{
    QStringList entries;
    for (int i = 0; i < count; ++i)
        entries << prefix + QString::number(i);
    return entries.join(',');
}

} // namespace

// QtTest runs each private slot as a test, in declaration order, after initTestCase; a slot named
// X_data supplies the rows that X reads with QFETCH.
class TestTransformFamily : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void replySignals_data();
    void replySignals();
    void hasData_data();
    void hasData();
    void setDataIsSentAndLogged_data();
    void setDataIsSentAndLogged();

    void bin8Texts_data();
    void bin8Texts();
    void bin8Numbers();
    void bin8NoneOnBackgroundMusicBlock();

    void chrLTexts_data();
    void chrLTexts();
    void chrLIndexes();
    void chrLLongList();

    void hexLCodes_data();
    void hexLCodes();
    void hexLTable_data();
    void hexLTable();

    void strLTexts_data();
    void strLTexts();
    void strLIndexes();

    void strVNumbers_data();
    void strVNumbers();
    void strVSetters();
    void strVDisplay_data();
    void strVDisplay();

    void grpVWrite_data();
    void grpVWrite();
    void grpVRead_data();
    void grpVRead();
    void grpVOffThroughEveryGetter();

    void textQueryRecord();

    void passThroughWithNode();
    void passThroughWithoutNode();
};

// German uses a decimal comma. Rows such as "1,5" and "12,5" expect a failed or zero parse, and
// they would be read as numbers if parsing followed the default locale.
void TestTransformFamily::initTestCase()
{
    // Numbers never follow the user's locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

// ---- Common behaviour -------------------------------------------------------

void TestTransformFamily::replySignals_data()
{
    // Each count is how many replyValueReady signals one call should emit: setReplyText with "On",
    // setReplyValue, and setReplyText with a null string.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("onReplyText");
    QTest::addColumn<int>("onReplyValue");
    QTest::addColumn<int>("onEmptyReply");

    // bin8 and idx8 stay silent on an empty reply, strL announces texts but not setReplyValue, and
    // hexL and passThrough never signal.
    QTest::newRow("bin8") << "bin8" << 1 << 1 << 0;
    QTest::newRow("idx8") << "idx8" << 1 << 1 << 0;
    QTest::newRow("chrL") << "chrL" << 1 << 1 << 1;
    QTest::newRow("hexL") << "hexL" << 0 << 0 << 0;
    QTest::newRow("strL") << "strL" << 1 << 0 << 1;
    QTest::newRow("strV") << "strV" << 1 << 1 << 1;
    QTest::newRow("grpV") << "grpV" << 1 << 1 << 1;
    QTest::newRow("text") << "text" << 1 << 1 << 1;
    QTest::newRow("passThrough") << "passThrough" << 0 << 0 << 0;
}

void TestTransformFamily::replySignals()
{
    QFETCH(QString, name);
    QFETCH(int, onReplyText);
    QFETCH(int, onReplyValue);
    QFETCH(int, onEmptyReply);

    FakeNode node;
    // The "Off,On" list gives the list types an entry that matches "On".
    Configured transform(name, "Off,On");
    transform->setNode(&node);
    // The spy must exist before the setters run; it is cleared between steps so that each count
    // covers one call.
    QSignalSpy replies(transform.pTransform.get(), &TTransform::replyValueReady);

    transform->setReplyText("On");
    QCOMPARE(replies.count(), onReplyText);
    replies.clear();
    transform->setReplyValue(IDS_NACK_RECEIVED);
    QCOMPARE(replies.count(), onReplyValue);
    replies.clear();
    transform->setReplyText(QString());
    QCOMPARE(replies.count(), onEmptyReply);
}

void TestTransformFamily::hasData_data()
{
    // fresh is hasData straight after configure and afterText is hasData after setDataText("3").
    // List types start with data, value and text types gain it from a text, and passThrough never
    // reports data.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fresh");
    QTest::addColumn<bool>("afterText");

    QTest::newRow("bin8") << "bin8" << true << true;
    QTest::newRow("chrL") << "chrL" << true << true;
    QTest::newRow("hexL") << "hexL" << true << true;
    QTest::newRow("strL") << "strL" << true << true;
    QTest::newRow("strV") << "strV" << false << true;
    QTest::newRow("grpV") << "grpV" << false << true;
    QTest::newRow("text") << "text" << false << true;
    QTest::newRow("passThrough") << "passThrough" << false << false;
}

void TestTransformFamily::hasData()
{
    QFETCH(QString, name);
    QFETCH(bool, fresh);
    QFETCH(bool, afterText);

    // No set list is passed, so the list types report data without holding any entries.
    Configured transform(name);
    QCOMPARE(transform->hasData(), fresh);
    transform->setDataText("3");
    QCOMPARE(transform->hasData(), afterText);
}

// The byte given is the one the transform then sends: itself, or for a hex
// list the code of that entry.
void TestTransformFamily::setDataIsSentAndLogged_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("sent");

    // Each row names the debug line that setData must log. For hexL, index 7 picks the eighth
    // code, 4A, and getData then returns that code.
    QTest::newRow("bin8") << "bin8" << "" << "T8in8::setData(7)" << 7;
    QTest::newRow("chrL") << "chrL" << "A,B,C,D,E,F,G,H" << "TChrL::setData(7)" << 7;
    QTest::newRow("hexL") << "hexL" << "30,31,32,33,34,35,36,4A" << "THexL::setData(7)" << 0x4A;
    QTest::newRow("strL") << "strL" << "A,B,C,D,E,F,G,H" << "TStrL::setData(7)" << 7;
    QTest::newRow("strV") << "strV" << "" << "TStrV::setData(7)" << 7;
}

void TestTransformFamily::setDataIsSentAndLogged()
{
    QFETCH(QString, name);
    QFETCH(QString, set);
    QFETCH(QString, line);
    QFETCH(int, sent);

    Configured transform(name, set);
    // ignoreMessage silences the expected debug line, and it also fails the test if setData does
    // not emit exactly that text.
    QTest::ignoreMessage(QtDebugMsg, line.toLatin1());
    transform->setData(7);
    quint8 data = 0;
    transform->getData(data);
    QCOMPARE(int(data), sent);
}

// ---- bin8 ------------------------------------------------------------------

void TestTransformFamily::bin8Texts_data()
{
    // value is the stored int, byte its low eight bits and readBack the data text. A failed parse
    // stores 0, as the "1F" and "32768" rows show. Only a lower-case "0x" prefix reads as
    // hexadecimal, and the accepted range is signed 16-bit.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("hexadecimal") << "0x1F" << 31 << 31 << "31";
    QTest::newRow("hex digits without prefix") << "1F" << 0 << 0 << "0";
    QTest::newRow("upper-case prefix is decimal") << "0X1F" << 0 << 0 << "0";
    QTest::newRow("past 16 bits") << "40000" << 0 << 0 << "0";
    // The low byte of -5 is 0xFB = 251; 32767 = 0x7FFF gives 0xFF = 255, and -32768 = 0x8000 gives
    // 0.
    QTest::newRow("negative") << "-5" << -5 << 251 << "-5";
    QTest::newRow("highest") << "32767" << 32767 << 255 << "32767";
    QTest::newRow("lowest") << "-32768" << -32768 << 0 << "-32768";
    QTest::newRow("one past the highest") << "32768" << 0 << 0 << "0";
    QTest::newRow("hex highest") << "0x7FFF" << 32767 << 255 << "32767";
    QTest::newRow("hex past signed 16 bits") << "0xFFFF" << 0 << 0 << "0";
    QTest::newRow("blanks") << " 12 " << 12 << 12 << "12";
    QTest::newRow("trailing letters") << "12abc" << 0 << 0 << "0";
    QTest::newRow("decimal comma") << "1,5" << 0 << 0 << "0";
}

void TestTransformFamily::bin8Texts()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(int, byte);
    QFETCH(QString, readBack);

    TBin8 transform;
    // Seeding 99 first proves that a rejected text overwrites the value with 0 instead of leaving
    // the old one.
    transform.setDataInt(99);
    transform.setDataText(text);
    QCOMPARE(dataInt(transform), value);
    QCOMPARE(dataByte(transform), byte);
    QCOMPARE(dataText(transform), readBack);

    // The reply side parses the same way and signals once, even when the text is rejected.
    QSignalSpy replies(&transform, &TTransform::replyValueReady);
    transform.setReplyText(text);
    QCOMPARE(replies.count(), 1);
    QCOMPARE(replyInt(transform), value);
    QCOMPARE(replyByte(transform), byte);
    QCOMPARE(replyText(transform), readBack);
}

void TestTransformFamily::bin8Numbers()
{
    TBin8 transform;
    // 300 = 0x12C, so the byte is 0x2C = 44 while the int keeps the full 300.
    transform.setDataInt(300);
    QCOMPARE(dataByte(transform), 44);
    QCOMPARE(dataInt(transform), 300);

    QTest::ignoreMessage(QtDebugMsg, "T8in8::setData(200)");
    transform.setData(200);
    QCOMPARE(dataInt(transform), 200);

    // An empty text stores nothing and tells nobody.
    transform.setReplyText("9");
    // The spy starts after the "9" reply, so it counts only the two empty-text calls.
    QSignalSpy replies(&transform, &TTransform::replyValueReady);
    transform.setDataText("");
    transform.setReplyText("");
    QCOMPARE(dataInt(transform), 200);
    QCOMPARE(replyInt(transform), 9);
    QCOMPARE(replies.count(), 0);
}

void TestTransformFamily::bin8NoneOnBackgroundMusicBlock()
{
    // On a node flagged as a block, a fresh bin8 reads back "N" until a value is set. With a node
    // lacking the flag, 0 reads back as "0".
    FakeNode block;
    block.setBlockFlag(true);
    TBin8 transform;
    transform.setNode(&block);
    QCOMPARE(dataText(transform), QString("N"));
    transform.setDataInt(1);
    QCOMPARE(dataText(transform), QString("1"));
    transform.setReplyText("0");
    QCOMPARE(replyText(transform), QString("0"));

    FakeNode other;
    transform.setNode(&other);
    transform.setDataInt(0);
    QCOMPARE(dataText(transform), QString("0"));
}

// ---- chrL ------------------------------------------------------------------

void TestTransformFamily::chrLTexts_data()
{
    // index is the byte an entry text selects and readBack the text read back. Matching is exact
    // and case-sensitive, and unmatched or empty text falls to index 0. An empty list reads back
    // an empty text; a never-configured one reads back "?".
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("second entry") << "Off,On" << "On" << 1 << "On";
    QTest::newRow("case matters") << "Off,On" << "on" << 0 << "Off";
    QTest::newRow("whole text only") << "Off,On" << "O" << 0 << "Off";
    QTest::newRow("empty text") << "Off,On" << "" << 0 << "Off";
    QTest::newRow("empty parts are kept") << "A,,B" << "B" << 2 << "B";
    QTest::newRow("empty list") << "" << "A" << 0 << "";
    QTest::newRow("not configured") << QString() << "A" << 0 << "?";
    // Of the 300 entries, only the first 256 can be chosen. "e300" is absent, and "x" at index 300
    // is not taken as 300 - 256 = 44, so both select 0.
    QTest::newRow("last entry a byte reaches") << numberedList(300) << "e255" << 255 << "e255";
    QTest::newRow("entry past a byte's reach") << numberedList(300) << "e300" << 0 << "e0";
    QTest::newRow("entry past a byte's reach does not wrap")
        << numberedList(300) + ",x" << "x" << 0 << "e0";
}

void TestTransformFamily::chrLTexts()
{
    QFETCH(QString, set);
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, readBack);

    CAttributes attributes;
    TChrL transform;
    // A null set skips configure entirely, which is how the "not configured" row gets its "?";
    // unlike Configured, this path never computes precision.
    if (!set.isNull()) {
        attributes.setAttribute("list", "set", set);
        transform.setAttributes(&attributes);
        transform.configure();
    }
    transform.setDataText(text);
    QCOMPARE(dataByte(transform), index);
    QCOMPARE(dataText(transform), readBack);

    QSignalSpy replies(&transform, &TTransform::replyValueReady);
    transform.setReplyText(text);
    QCOMPARE(replies.count(), 1);
    QCOMPARE(replyByte(transform), index);
    QCOMPARE(replyText(transform), readBack);
}

void TestTransformFamily::chrLIndexes()
{
    Configured transform("chrL", "Off,On");
    QTest::ignoreMessage(QtDebugMsg, "TChrL::setData(2)");
    transform->setData(2);
    // Index 2 is past the two-entry list, so the text is "?" but the stored byte keeps 2.
    QCOMPARE(dataText(*transform.pTransform), QString("?"));
    QCOMPARE(dataByte(*transform.pTransform), 2);

    // A new "set" list takes effect when the transform is configured again.
    transform.attributes.setAttribute("list", "set", "Off,On,Auto");
    transform->configure();
    // The stored index 2 survived reconfiguring and now names the third entry.
    QCOMPARE(dataText(*transform.pTransform), QString("Auto"));
}

void TestTransformFamily::chrLLongList()
{
    // Builds e0 to e299 and selects 255, the highest index setData can pass.
    Configured transform("chrL", numberedList(300));
    QTest::ignoreMessage(QtDebugMsg, "TChrL::setData(255)");
    transform->setData(255);
    QCOMPARE(dataText(*transform.pTransform), QString("e255"));
}

// ---- hexL ------------------------------------------------------------------

void TestTransformFamily::hexLCodes_data()
{
    // With the list "30,31,41", entries 0 to 2 hold those codes and the rest of the 16-entry table
    // holds 0xFF. The text is the code as one character, and an index past the table gives 255 and
    // "?".
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("character");

    QTest::newRow("first") << 0 << 0x30 << "0";
    QTest::newRow("third") << 2 << 0x41 << "A";
    QTest::newRow("unset entry") << 3 << 0xFF << QString(QChar(0xFF));
    QTest::newRow("last entry") << 15 << 0xFF << QString(QChar(0xFF));
    QTest::newRow("past the table") << 16 << 255 << "?";
    QTest::newRow("far past the table") << 255 << 255 << "?";
}

void TestTransformFamily::hexLCodes()
{
    QFETCH(int, index);
    QFETCH(int, code);
    QFETCH(QString, character);

    Configured transform("hexL", "30,31,41");
    // The expected line is built from the index, because hexL logs the index passed, not the code
    // it selects.
    QTest::ignoreMessage(QtDebugMsg, QString("THexL::setData(%1)").arg(index).toLatin1());
    transform->setData(quint8(index));
    QCOMPARE(dataByte(*transform.pTransform), code);
    QCOMPARE(dataText(*transform.pTransform), character);

    // Nothing stores a reply: the reply side reads the first entry, and
    // answers like the data side past the table.
    const bool past = index >= THexL::tableSize;
    // With no reply stored, indexes inside the table expect entry 0, which is 0x30 and "0".
    QCOMPARE(replyByte(*transform.pTransform), past ? 255 : 0x30);
    QCOMPARE(replyText(*transform.pTransform), past ? QString("?") : QString("0"));
}

void TestTransformFamily::hexLTable_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("codes"); // the 16 entries in hexadecimal

    QTest::newRow("not configured") << QString() << "ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff";
    // The empty field ends the reading, so 42 never lands; unread entries stay 0xFF, as in the
    // unconfigured table.
    QTest::newRow("empty field ends the reading")
        << "41,,42" << "41 ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff";
    // 0x1FF keeps its low byte 0xFF, "zz" becomes 0, and "0x20" is read as 0x20.
    QTest::newRow("low byte of each field, 0 when no number")
        << "1FF,zz,0x20" << "ff 0 20 ff ff ff ff ff ff ff ff ff ff ff ff ff";
    QTest::newRow("fields past the table are ignored")
        << "30,31,32,33,34,35,36,37,38,39,3a,3b,3c,3d,3e,3f,40,41,42,43"
        << "30 31 32 33 34 35 36 37 38 39 3a 3b 3c 3d 3e 3f";
}

void TestTransformFamily::hexLTable()
{
    QFETCH(QString, set);
    QFETCH(QString, codes);

    Configured transform("hexL", set);
    QStringList seen;
    // Each setData logs its own index, so every pass of the loop registers its expected message
    // first.
    for (int index = 0; index < THexL::tableSize; ++index) {
        QTest::ignoreMessage(QtDebugMsg, QString("THexL::setData(%1)").arg(index).toLatin1());
        transform->setData(quint8(index));
        // Codes are written as lower-case hexadecimal without padding to match the codes column,
        // for example 0 as "0" and 0x3a as "3a".
        seen << QString::number(dataByte(*transform.pTransform), 16);
    }
    QCOMPARE(seen.join(' '), codes);

    // Texts are never taken in, on either side.
    QSignalSpy replies(transform.pTransform.get(), &TTransform::replyValueReady);
    transform->setDataText("A");
    transform->setReplyText("A");
    transform->setReplyValue("A");
    // The loop ended on index 15, so the data byte must still equal the row's last code after the
    // three text calls.
    QCOMPARE(dataByte(*transform.pTransform), int(codes.split(' ').last().toUInt(nullptr, 16)));
    QCOMPARE(replies.count(), 0);
}

// ---- strL ------------------------------------------------------------------

void TestTransformFamily::strLTexts_data()
{
    // Entries are read up to the first empty field, and at most eight of them; unmatched text
    // selects 0.
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("first entry") << "Low,Mid,High" << "Low" << 0 << "Low";
    QTest::newRow("third entry") << "Low,Mid,High" << "High" << 2 << "High";
    QTest::newRow("no match") << "Low,Mid,High" << "high" << 0 << "Low";
    QTest::newRow("empty field ends the reading") << "Low,,High" << "High" << 0 << "Low";
    // The empty field still fills slot 1, so an empty text matches it even though "High" after it
    // was never read.
    QTest::newRow("empty text finds the first empty entry") << "Low,,High" << "" << 1 << "";
    QTest::newRow("eighth entry") << numberedList(12) << "e7" << 7 << "e7";
    // numberedList(12) gives e0 to e11. From e8 onward the entries lie past the eight slots, so
    // "e8" falls back to index 0.
    QTest::newRow("fields past the eighth are ignored") << numberedList(12) << "e8" << 0 << "e0";
}

void TestTransformFamily::strLTexts()
{
    QFETCH(QString, set);
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, readBack);

    Configured transform("strL", set);
    transform->setDataText(text);
    QCOMPARE(dataByte(*transform.pTransform), index);
    QCOMPARE(dataText(*transform.pTransform), readBack);

    QSignalSpy replies(transform.pTransform.get(), &TTransform::replyValueReady);
    transform->setReplyText(text);
    QCOMPARE(replies.count(), 1);
    QCOMPARE(replyByte(*transform.pTransform), index);
    QCOMPARE(replyText(*transform.pTransform), readBack);
}

void TestTransformFamily::strLIndexes()
{
    Configured transform("strL", "Low,Mid,High");
    QTest::ignoreMessage(QtDebugMsg, "TStrL::setData(7)");
    // Index 7 is inside the eight slots, but the list filled only three of them, so the text is
    // empty. Index 8 lies outside the slots and reads "?", while the byte keeps 8.
    transform->setData(7);
    QCOMPARE(dataText(*transform.pTransform), QString());
    QTest::ignoreMessage(QtDebugMsg, "TStrL::setData(8)");
    transform->setData(8);
    QCOMPARE(dataText(*transform.pTransform), QString("?"));
    QCOMPARE(dataByte(*transform.pTransform), 8);

    // A shorter list read again leaves no entry of the longer one behind.
    transform.attributes.setAttribute("list", "set", "On");
    // After reconfiguring with "On", both "High" and "Mid" must select 0 like any text the list
    // lacks, proving the older entries were cleared.
    transform->configure();
    transform->setDataText("High");
    QCOMPARE(dataByte(*transform.pTransform), 0);
    transform->setDataText("Mid");
    QCOMPARE(dataByte(*transform.pTransform), 0);
}

// ---- strV ------------------------------------------------------------------

void TestTransformFamily::strVNumbers_data()
{
    // The text is always kept as given. A fraction has no int reading, and a decimal comma parses
    // as nothing despite the German default locale. A negative int gives byte 0, while 300 gives
    // its low byte 44.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::addColumn<float>("real");
    QTest::addColumn<int>("byte");

    QTest::newRow("integer") << "42" << 42 << 42.0f << 42;
    QTest::newRow("negative") << "-7" << -7 << -7.0f << 0;
    QTest::newRow("fraction") << "12.5" << 0 << 12.5f << 0;
    QTest::newRow("decimal comma") << "12,5" << 0 << 0.0f << 0;
    QTest::newRow("low byte") << "300" << 300 << 300.0f << 44;
    // 99999999999 overflows int, so the int reads 0, but the float still holds the nearest float
    // to it.
    QTest::newRow("past 32 bits") << "99999999999" << 0 << 99999999999.0f << 0;
    QTest::newRow("not a number") << "abc" << 0 << 0.0f << 0;
    // Texts that parse to infinity read as 0.0, the same as texts that do not parse.
    QTest::newRow("infinite") << "inf" << 0 << 0.0f << 0;
    QTest::newRow("empty") << "" << 0 << 0.0f << 0;
}

void TestTransformFamily::strVNumbers()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QFETCH(float, real);
    QFETCH(int, byte);

    // No set list is given; strV takes its value only from the texts below.
    Configured transform("strV");
    transform->setDataText(text);
    QCOMPARE(dataText(*transform.pTransform), text);
    QCOMPARE(dataInt(*transform.pTransform), number);
    QCOMPARE(dataFloat(*transform.pTransform), real);
    QCOMPARE(dataByte(*transform.pTransform), byte);

    transform->setReplyText(text);
    QCOMPARE(replyText(*transform.pTransform), text);
    QCOMPARE(replyInt(*transform.pTransform), number);
    QCOMPARE(replyFloat(*transform.pTransform), real);
    QCOMPARE(replyByte(*transform.pTransform), byte);
}

void TestTransformFamily::strVSetters()
{
    TStrV transform;
    // Floats show with one decimal, so -3.75 rounds to "-3.8" and 12.0 keeps "12.0"; ints show
    // with none.
    transform.setDataFloat(-3.75f);
    QCOMPARE(dataText(transform), QString("-3.8"));
    transform.setDataFloat(12.0f);
    QCOMPARE(dataText(transform), QString("12.0"));
    transform.setDataInt(-7);
    QCOMPARE(dataText(transform), QString("-7"));
    QTest::ignoreMessage(QtDebugMsg, "TStrV::setData(200)");
    transform.setData(200);
    QCOMPARE(dataText(transform), QString("200"));
    // Texts are stored verbatim, blanks and comma included, with no parse to normalise them.
    transform.setDataText(" 1,5");
    QCOMPARE(dataText(transform), QString(" 1,5"));
}

void TestTransformFamily::strVDisplay_data()
{
    // The digits after the point in format give the number of decimals shown. Only the units value
    // "pct", compared case-sensitively, adds "%".
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("units");
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("display");

    QTest::newRow("percent, one decimal") << "nn.n" << "pct" << 12.345f << "12.3%";
    QTest::newRow("two decimals") << "n.nn" << "dB" << -3.456f << "-3.46";
    QTest::newRow("no decimals") << "nnn" << "" << 12.6f << "13";
    QTest::newRow("units case matters") << "nn.n" << "PCT" << 50.0f << "50.0";
}

void TestTransformFamily::strVDisplay()
{
    QFETCH(QString, format);
    QFETCH(QString, units);
    QFETCH(float, value);
    QFETCH(QString, display);

    Configured transform("strV", QString(), { { "format", format }, { "units", units } });
    // Before any value is set, the display text is just the unit suffix.
    QCOMPARE(transform->getDisplayText(), units == "pct" ? QString("%") : QString());
    transform->setDisplayValue(value);
    QCOMPARE(transform->getDisplayText(), display);
}

// ---- grpV ------------------------------------------------------------------

void TestTransformFamily::grpVWrite_data()
{
    // Codes are hex text in which 0x78 = 120 means 0 dB and each step is half a dB. So 12 dB is
    // 120 + 24 = 144 = 0x90, and -60 dB is 0. Floats are cut toward zero: -3.75 gives trunc(-7.5)
    // = -7, and 120 - 7 = 113 = 0x71.
    QTest::addColumn<QString>("setter");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("code");

    const float inf = std::numeric_limits<float>::infinity();
    QTest::newRow("float -3.75 cut toward 0 dB") << "float" << QVariant(-3.75f) << "71";
    QTest::newRow("float 0 dB") << "float" << QVariant(0.0f) << "78";
    // -0.4 cuts to 0 steps, and -60.4 cuts to -120 steps, which is code 0. -60.5 is -121 steps,
    // below the range, so it writes off.
    QTest::newRow("float -0.4 is 0 dB") << "float" << QVariant(-0.4f) << "78";
    QTest::newRow("float -60") << "float" << QVariant(-60.0f) << "0";
    QTest::newRow("float -60.4") << "float" << QVariant(-60.4f) << "0";
    QTest::newRow("float -60.5 is off") << "float" << QVariant(-60.5f) << "FF";
    QTest::newRow("float -61 is off") << "float" << QVariant(-61.0f) << "FF";
    QTest::newRow("float +12") << "float" << QVariant(12.0f) << "90";
    QTest::newRow("float +20 capped") << "float" << QVariant(20.0f) << "90";
    QTest::newRow("float huge") << "float" << QVariant(1e30f) << "90";
    QTest::newRow("float -infinity") << "float" << QVariant(-inf) << "FF";
    QTest::newRow("float NaN changes nothing") << "float" << QVariant(std::nanf("")) << "7a";
    // The byte setter takes whole dB: 6 gives 120 + 12 = 132 = 0x84, and 200 is capped at 0x90.
    QTest::newRow("byte 0") << "byte" << QVariant(0) << "78";
    QTest::newRow("byte 6") << "byte" << QVariant(6) << "84";
    QTest::newRow("byte 200 capped") << "byte" << QVariant(200) << "90";
    // Texts are whole decimal dB: "-3" gives 120 - 6 = 114 = 0x72. A text that is not a whole
    // number counts as 0 dB.
    QTest::newRow("text -3") << "text" << QVariant("-3") << "72";
    QTest::newRow("text 12") << "text" << QVariant("12") << "90";
    QTest::newRow("text -60") << "text" << QVariant("-60") << "0";
    QTest::newRow("text -61 is off") << "text" << QVariant("-61") << "FF";
    QTest::newRow("text lowest int is off") << "text" << QVariant("-2147483648") << "FF";
    QTest::newRow("text not a number is 0 dB") << "text" << QVariant("loud") << "78";
    QTest::newRow("text decimal comma is 0 dB") << "text" << QVariant("1,5") << "78";
    // setDataInt writes its argument as a decimal code with no dB conversion.
    QTest::newRow("int stays decimal") << "int" << QVariant(5) << "5";
}

void TestTransformFamily::grpVWrite()
{
    QFETCH(QString, setter);
    QFETCH(QVariant, value);
    QFETCH(QString, code);

    TGrpV transform;
    // A known starting code shows which setters leave the data alone, as the NaN row does.
    transform.setDataFloat(1.0f); // "7a"
    if (setter == "float")
        transform.setDataFloat(value.toFloat());
    else if (setter == "byte")
        transform.setData(quint8(value.toInt()));
    else if (setter == "text")
        transform.setDataText(value.toString());
    else
        transform.setDataInt(value.toInt());
    QCOMPARE(dataText(transform), code);
}

void TestTransformFamily::grpVRead_data()
{
    // gain is the float read, wholeDb the whole dB and rawCode the code value itself. "FF" in any
    // case or with blanks reads as off, at -60.5, and an unreadable code is treated as 0, which is
    // -60 dB.
    QTest::addColumn<QString>("code");
    QTest::addColumn<float>("gain");
    QTest::addColumn<int>("wholeDb");
    QTest::addColumn<int>("rawCode"); // the reply int on a node of type number "3"
    QTest::addColumn<int>("byte");

    QTest::newRow("0 dB") << "78" << 0.0f << 0 << 120 << 0;
    QTest::newRow("-3.5 dB") << "71" << -3.5f << -3 << 113 << 124;
    QTest::newRow("+12 dB") << "90" << 12.0f << 12 << 144 << 12;
    QTest::newRow("-60 dB") << "0" << -60.0f << -60 << 0 << 68;
    QTest::newRow("off") << "FF" << -60.5f << -60 << -1 << 67;
    QTest::newRow("off, lower case") << "ff" << -60.5f << -60 << -1 << 67;
    QTest::newRow("off, with blanks") << " Ff " << -60.5f << -60 << -1 << 67;
    QTest::newRow("not a number") << "zz" << -60.0f << -60 << 0 << 68;
    // 100000000 in hex is 2^32, too large for 32 bits, so it reads the same as "zz".
    QTest::newRow("past 32 bits") << "100000000" << -60.0f << -60 << 0 << 68;
}

void TestTransformFamily::grpVRead()
{
    QFETCH(QString, code);
    QFETCH(float, gain);
    QFETCH(int, wholeDb);
    QFETCH(int, rawCode);
    QFETCH(int, byte);

    FakeNode amplifier;
    amplifier.setTypenum("3");
    FakeNode processor;
    processor.setTypenum("0");

    TGrpV transform;
    QSignalSpy replies(&transform, &TTransform::replyValueReady);
    // The reply keeps its text exactly as given, blanks included.
    transform.setReplyText(code);
    QCOMPARE(replies.count(), 1);
    QCOMPARE(replyText(transform), code);
    QCOMPARE(replyFloat(transform), gain);
    QCOMPARE(replyByte(transform), byte);
    // With no node, or on a node of type number "3", the reply int is the code itself; on type "0"
    // it is the gain in whole dB.
    QCOMPARE(replyInt(transform), rawCode);
    transform.setNode(&amplifier);
    QCOMPARE(replyInt(transform), rawCode);
    transform.setNode(&processor);
    QCOMPARE(replyInt(transform), wholeDb);
}

void TestTransformFamily::grpVOffThroughEveryGetter()
{
    // A fader moved below -60 dB writes "off"; the widget linked to it reads
    // the data back and must see the lowest gain, not a loud one.
    TGrpV transform;
    // -75 dB is below -60, so the code is off, and every getter then reports the bottom of the
    // range.
    transform.setDataFloat(-75.0f);
    QCOMPARE(dataText(transform), QString("FF"));
    QCOMPARE(dataFloat(transform), -60.5f);
    QCOMPARE(dataInt(transform), -60);
    QCOMPARE(dataByte(transform), 67);

    // Every gain the code can carry reads back cut to its half-dB step.
    for (float gain = -60.0f; gain <= 12.0f; gain += 0.25f) {
        // Steps of 0.25 are exact in float, so the loop hits every quarter dB from -60 to 12
        // without drift. For example, -3.75 reads back as trunc(-7.5) / 2 = -3.5.
        transform.setDataFloat(gain);
        QCOMPARE(dataFloat(transform), std::trunc(2.0f * gain) / 2.0f);
    }
}

// ---- text ------------------------------------------------------------------

void TestTransformFamily::textQueryRecord()
{
    // A fresh record has query type 0; the tag and data text are stored as given.
    TText record;
    QCOMPARE(record.getQueryType(), 0);
    record.setQueryType(34);
    record.setReplyTag("RB");
    record.setDataText("1");
    QCOMPARE(record.getQueryType(), 34);
    QCOMPARE(record.getReplyTag(), QString("RB"));
    QCOMPARE(dataText(record), QString("1"));

    QSignalSpy replies(&record, &TTransform::replyValueReady);
    // Setting the body alone signals nothing; a reply text then signals once and leaves the body
    // as it was set.
    record.setReplyBody(IDS_NETWORK_ERROR);
    QCOMPARE(replies.count(), 0);
    record.setReplyText("RB 1");
    QCOMPARE(replies.count(), 1);
    QCOMPARE(replyText(record), QString("RB 1"));
    QCOMPARE(record.getReplyBody(), QString(IDS_NETWORK_ERROR));

    // Numbers are not its business.
    record.setDataInt(5);
    record.setDataFloat(5.0f);
    record.setData(5);
    // The number setters leave the text "1" in place, and the int and float getters leave their
    // sentinels untouched.
    QCOMPARE(dataText(record), QString("1"));
    QCOMPARE(dataInt(record), std::numeric_limits<int>::min());
    QCOMPARE(replyFloat(record), -1000.0f);
}

// ---- passThrough -------------------------------------------------------------

void TestTransformFamily::passThroughWithNode()
{
    // The node's room names become the transform's reply text, and a reply given to the transform
    // is passed on to the node.
    FakeNode group;
    group.roomNames = "Hall A,Hall B";
    TPassThrough transform;
    transform.setNode(&group);
    // A divider of 1 makes every tick due, so only the node's pending query can hold a tick back.
    transform.setPollDivider(1);
    QSignalSpy replies(&transform, &TTransform::replyValueReady);
    QSignalSpy taken(&group, &HNode::queryResponseReady);

    // The poll is due; the node's query starts its wait.
    QVERIFY(transform.pollTick());
    QCOMPARE(transform.getNodeText(), QString("GRC 3\r"));
    // While the query waits for its answer, ticks return false.
    QVERIFY(!transform.pollTick());
    QVERIFY(!transform.pollTick());

    // The reply reaches the node, which emits queryResponseReady, while the transform emits no
    // replyValueReady. The wait then ends, so the next tick is due again.
    transform.setReplyText("GRC 3,1,2");
    QCOMPARE(group.responses, QStringList{ "GRC 3,1,2" });
    QCOMPARE(taken.count(), 1);
    QCOMPARE(replies.count(), 0);
    QVERIFY(transform.pollTick());

    QCOMPARE(replyText(transform), QString("Hall A,Hall B"));
    transform.setDataText("SRC 3,1\r");
    QCOMPARE(dataText(transform), QString("SRC 3,1\r"));
    // setReplyValue does not reach the node, so the response count stays at one.
    transform.setReplyValue("ignored");
    QCOMPARE(group.responses.size(), 1);

    // With the default divider the node's wait only matters on due ticks.
    TPassThrough slow;
    slow.setNode(&group);
    // The node is pending for ticks 0 to 5. Ticks 6 and 7 still return false although the wait has
    // ended, so only the ninth call is due.
    group.pending = true;
    QString seen;
    for (int tick = 0; tick < 9; ++tick) {
        if (tick == 6)
            group.pending = false;
        seen += slow.pollTick() ? '1' : '0';
    }
    QCOMPARE(seen, QString("000000001"));
}

void TestTransformFamily::passThroughWithoutNode()
{
    TPassThrough transform;
    QCOMPARE(transform.getNodeText(), QString());
    QCOMPARE(replyText(transform), QString());
    // With no node, a reply text goes nowhere and ticks are due at once.
    transform.setReplyText("GRC 3,1");
    QVERIFY(transform.pollTick());

    // A node destroyed under the transform is no node.
    auto* pGroup = new FakeNode;
    transform.setNode(pGroup);
    // Deleting the node must clear the transform's pointer, so later calls see no node.
    delete pGroup;
    QCOMPARE(transform.node(), nullptr);
    QCOMPARE(transform.getNodeText(), QString());
}

SRA_TEST_MAIN(TestTransformFamily)
#include "tst_transformfamily.moc"
