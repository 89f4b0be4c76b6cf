/*
 * Tests UGwxStatusParser, the static functions that fill a GwxDeviceStatus record. applyReadValues
 * takes READ replies, chosen by a key; parseMeters takes meter objects; parseExtState takes slow
 * readings. The helpers sourceName, findIntValue and inputPriorityPaths are tested as well.
 * Replies and value entries are built with the sra::test::gwx helpers such as reply, intEntry,
 * boolEntry and the path builders. fourInputs and fourChannels build records of the size the
 * parser expects. Several steps are shown to leave the record untouched when the input or channel
 * count is not four, or when values are not whole numbers or not of the expected JSON type.
 */
#include "GwxDeviceStatus.h"
#include "GwxReplies.h"
#include "TestEnvironment.h"
#include "UGwxStatusParser.h"

#include <QJsonArray>
#include <QJsonObject>

#include <limits>

using namespace sra::test::gwx;

namespace {

// Four inputs, each with its four sources, as the first two READ replies
// leave a record.
GwxDeviceStatus fourInputs(int modeOfEach = 2)
{
    GwxDeviceStatus status;
    for (int input = 0; input < 4; ++input) {
        GwxInputStatus entry;
        entry.backupMode = modeOfEach;
        entry.sources = QStringList{"Analog 1", "Dante 1", "Analog 2", "Dante 2"};
        status.inputs.append(entry);
    }
    return status;
}

// Four inputs and four channels, every input routed to every channel.
GwxDeviceStatus fourChannels()
{
    GwxDeviceStatus status = fourInputs();
    for (int channel = 0; channel < 4; ++channel) {
        GwxAmpStatus amp;
        amp.inputs = {0, 1, 2, 3};
        status.channels.append(amp);
    }
    return status;
}

// Wraps an ampli array as a slows object, the shape parseExtState reads temperatures from.
QJsonObject slowsWithAmpli(const QJsonArray& ampli)
{
    return QJsonObject{{"ampli", ampli}};
}

// Two peak temperatures of one ampli element; the values may be any JSON, so non-numbers can be
// tested.
QJsonObject temperatures(const QJsonValue& a, const QJsonValue& b)
{
    return QJsonObject{{"temp_ch_a_peak", a}, {"temp_ch_b_peak", b}};
}

} // namespace

class TestGwxStatusParser : public QObject
{
    Q_OBJECT

private slots:
    void backupStrategyMode_data();
    void backupStrategyMode();
    void sourceName_data();
    void sourceName();
    void intValuesMustBeWholeNumbersInRange_data();
    void intValuesMustBeWholeNumbersInRange();
    void repliesWithoutValuesAreRefused_data();
    void repliesWithoutValuesAreRefused();
    void inputPriorityPaths_data();
    void inputPriorityPaths();
    void forceInputListsNoneForTheSourcesNotAskedFor();
    void matrixRoutesTheUnmutedInputs();
    void sizeMismatchesLeaveTheRecord_data();
    void sizeMismatchesLeaveTheRecord();
    void clipAndLimit_data();
    void clipAndLimit();
    void selectedBackupBounds_data();
    void selectedBackupBounds();
    void ampliTemperatures_data();
    void ampliTemperatures();
    void missingAlarmKeysRaiseTheAlarms();
    void extStateReachesOnlyTheChannelsThereAre();
    void copyStandsOnItsOwn();
};

void TestGwxStatusParser::backupStrategyMode_data()
{
    QTest::addColumn<bool>("enable");
    QTest::addColumn<bool>("pilotTone");
    QTest::addColumn<bool>("signalDetect");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");

    // Rows are named by the enable, pilotTone and signalDetect flags as T or F. Only three
    // combinations give a mode: FFF gives 1 (Force), TFT gives 2 (SignalPresence) and TTF gives 3
    // (PilotTone). Every other combination gives 0 with an empty name.
    QTest::newRow("FFF") << false << false << false << 1 << "Force";
    QTest::newRow("FFT") << false << false << true << 0 << "";
    QTest::newRow("FTF") << false << true << false << 0 << "";
    QTest::newRow("FTT") << false << true << true << 0 << "";
    QTest::newRow("TFF") << true << false << false << 0 << "";
    QTest::newRow("TFT") << true << false << true << 2 << "SignalPresence";
    QTest::newRow("TTF") << true << true << false << 3 << "PilotTone";
    QTest::newRow("TTT") << true << true << true << 0 << "";
}

void TestGwxStatusParser::backupStrategyMode()
{
    QFETCH(bool, enable);
    QFETCH(bool, pilotTone);
    QFETCH(bool, signalDetect);
    QFETCH(int, mode);
    QFETCH(QString, name);

    // Through a whole reply: the input's flags are found by their paths.
    GwxDeviceStatus status;
    const QList<bool> flags{enable, pilotTone, signalDetect};
    const QList<bool> force{false, false, false};
    // There is one flag list per input. The row's flags go to input 1 and all the others are
    // false, so input 0 must read mode 1. The key is passed exactly as the parser expects it.
    QVERIFY(UGwxStatusParser::applyReadValues(status, backupStrategyReply({force, flags, force, force}),
                                              "BackupStategyMode"));
    // A reply for four inputs creates four entries in the empty record. The unset selectedSource
    // of -1 and the empty sources show that this reply sets only the mode.
    QCOMPARE(status.inputs.size(), 4);
    QCOMPARE(status.inputs.at(1).backupMode, mode);
    QCOMPARE(status.inputs.at(1).backupModeName, name);
    QCOMPARE(status.inputs.at(1).selectedSource, -1);
    QVERIFY(status.inputs.at(1).sources.isEmpty());
    QCOMPARE(status.inputs.at(0).backupMode, 1);
}

void TestGwxStatusParser::sourceName_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("name");

    const QStringList names{"Analog 1", "Dante 1", "Analog 2", "Dante 2",
                            "Analog 3", "Dante 3", "Analog 4", "Dante 4"};
    // -1 names no source. The even numbers 0 to 14 name entry source/2 of the list, so 6 gives
    // "Dante 2". Odd numbers, and anything outside -1 to 15, give "Undefined".
    QTest::newRow("-1") << -1 << "None";
    for (int source = 0; source <= 15; ++source) {
        const QString name = source % 2 == 0 ? names.at(source / 2) : QStringLiteral("Undefined");
        QTest::newRow(qPrintable(QString::number(source))) << source << name;
    }
    QTest::newRow("16") << 16 << "Undefined";
    QTest::newRow("-2") << -2 << "Undefined";
}

void TestGwxStatusParser::sourceName()
{
    QFETCH(int, source);
    QFETCH(QString, name);
    QCOMPARE(UGwxStatusParser::sourceName(source), name);
}

void TestGwxStatusParser::intValuesMustBeWholeNumbersInRange_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("expected");

    // findIntValue returns -1 for any value that is not a whole number within int range: 3.5,
    // 1e10, text, bool and null all give -1. A genuine -1 therefore reads the same as a refused
    // value. INT_MAX given as a double is still accepted.
    QTest::newRow("whole") << QJsonValue(7) << 7;
    QTest::newRow("negative") << QJsonValue(-1) << -1;
    QTest::newRow("fraction") << QJsonValue(3.5) << -1;
    QTest::newRow("beyond int") << QJsonValue(1e10) << -1;
    QTest::newRow("int max") << QJsonValue(double(std::numeric_limits<int>::max()))
                             << std::numeric_limits<int>::max();
    QTest::newRow("text") << QJsonValue("7") << -1;
    QTest::newRow("bool") << QJsonValue(true) << -1;
    QTest::newRow("null") << QJsonValue() << -1;
}

void TestGwxStatusParser::intValuesMustBeWholeNumbersInRange()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, expected);
    const QJsonArray values{intEntry("a", value)};
    QCOMPARE(UGwxStatusParser::findIntValue(values, "a"), expected);
}

void TestGwxStatusParser::repliesWithoutValuesAreRefused_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("warning");

    // Each row breaks the reply at one level: the payload is missing or not an object, the action
    // is missing, the values are not an array, or the values list is empty.
    const QJsonObject good = reply("SRA-MatrixSelection", {boolEntry("x", true)});
    QJsonObject noPayload = good;
    noPayload.remove("payload");
    QTest::newRow("no payload") << noPayload << "Json object does not contain expected member: payload";
    QTest::newRow("payload not an object")
        << QJsonObject{{"payload", QJsonArray()}} << "Json member is not an object: payload";
    QTest::newRow("no action") << QJsonObject{{"payload", QJsonObject{{"type", "ACTION"}}}}
                               << "Json object does not contain expected member: action";
    QTest::newRow("values not an array")
        << QJsonObject{{"payload", QJsonObject{{"action", QJsonObject{{"values", QJsonObject()}}}}}}
        << "Json member is not an array: values";
    QTest::newRow("values empty") << reply("SRA-MatrixSelection", {}) << "Values list is empty.";
}

void TestGwxStatusParser::repliesWithoutValuesAreRefused()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, warning);

    GwxDeviceStatus status = fourInputs();
    const GwxDeviceStatus before = status;
    // qPrintable makes this an exact match on the whole message, unlike the prefix match used
    // elsewhere.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    QVERIFY(!UGwxStatusParser::applyReadValues(status, reply, "MatrixSelection"));
    // A refused reply returns false and leaves the whole record equal to its copy from before the
    // call.
    QCOMPARE(status, before);
}

void TestGwxStatusParser::inputPriorityPaths_data()
{
    QTest::addColumn<GwxDeviceStatus>("status");
    QTest::addColumn<QStringList>("paths");

    // all holds the 16 routing paths, input by input, four sources each. firsts holds only source
    // 0 of each input.
    QStringList all;
    QStringList firsts;
    for (int input = 0; input < 4; ++input) {
        firsts << routingSourcePath(input, 0);
        for (int source = 0; source < 4; ++source)
            all << routingSourcePath(input, source);
    }
    // A Force input (mode 1) asks only for its first source path; any other mode asks for all
    // four.
    QTest::newRow("all Force") << fourInputs(1) << firsts;
    QTest::newRow("none Force") << fourInputs(2) << all;
    QTest::newRow("no inputs") << GwxDeviceStatus() << QStringList();

    // Only input 2 is Force, so its paths for sources 1 to 3 are dropped. These sit at indices
    // 2*4+1 to 2*4+3, that is 9 to 11. They are removed from the highest down so the lower indices
    // stay in place.
    GwxDeviceStatus mixed = fourInputs(0);
    mixed.inputs[2].backupMode = 1;
    QStringList mixedPaths = all;
    mixedPaths.removeAt(11);
    mixedPaths.removeAt(10);
    mixedPaths.removeAt(9);
    QTest::newRow("input 2 Force") << mixed << mixedPaths;

    // Only the first four inputs are asked for. The four Force inputs give just their first paths,
    // and the four later mode 2 inputs add nothing.
    GwxDeviceStatus eight = fourInputs(1);
    eight.inputs += fourInputs(2).inputs;
    QTest::newRow("eight inputs: the first four") << eight << firsts;
}

void TestGwxStatusParser::inputPriorityPaths()
{
    QFETCH(GwxDeviceStatus, status);
    QFETCH(QStringList, paths);
    QCOMPARE(UGwxStatusParser::inputPriorityPaths(status), paths);
}

void TestGwxStatusParser::forceInputListsNoneForTheSourcesNotAskedFor()
{
    GwxDeviceStatus status = fourInputs(1);
    for (GwxInputStatus& input : status.inputs)
        input.sources.clear();
    // Traced through sourceName: 4 gives entry 2, "Analog 2"; 1 is odd and gives "Undefined"; 3.5
    // is refused as -1 and gives "None"; 14 gives entry 7, "Dante 4". The three sources not asked
    // for are filled with "None".
    const QJsonArray values{intEntry(routingSourcePath(0, 0), 4), intEntry(routingSourcePath(1, 0), 1),
                            intEntry(routingSourcePath(2, 0), 3.5), intEntry(routingSourcePath(3, 0), 14)};
    QVERIFY(UGwxStatusParser::applyReadValues(status, reply("SRA-InputPriorities", values), "InputPriorities"));
    QCOMPARE(status.inputs.at(0).sources, QStringList({"Analog 2", "None", "None", "None"}));
    QCOMPARE(status.inputs.at(1).sources, QStringList({"Undefined", "None", "None", "None"}));
    QCOMPARE(status.inputs.at(2).sources, QStringList({"None", "None", "None", "None"}));
    QCOMPARE(status.inputs.at(3).sources, QStringList({"Dante 4", "None", "None", "None"}));
}

void TestGwxStatusParser::matrixRoutesTheUnmutedInputs()
{
    GwxDeviceStatus status = fourInputs();
    QJsonArray values;
    for (int input = 0; input < 4; ++input) {
        for (int channel = 0; channel < 4; ++channel) {
            // Channel c routes the inputs up to c; an entry of channel 3 is
            // missing and one is not a bool: both read as unmuted.
            if (channel == 3 && input == 0)
                continue;
            // Input i is muted on channel c when i > c, so channel c keeps inputs 0 to c. On
            // channel 3, input 0 is missing and input 1 is the text "yes"; both read as unmuted,
            // so channel 3 still gets all four inputs.
            const QJsonValue muted = channel == 3 && input == 1 ? QJsonValue("yes") : QJsonValue(input > channel);
            values.append(boolEntry(inputMatrixMutePath(channel, input), muted));
        }
    }
    // The record starts with no channels, and the matrix reply creates four.
    QVERIFY(UGwxStatusParser::applyReadValues(status, reply("SRA-MatrixSelection", values), "MatrixSelection"));
    QCOMPARE(status.channels.size(), 4);
    QCOMPARE(status.channels.at(0).inputs, QList<int>({0}));
    QCOMPARE(status.channels.at(1).inputs, QList<int>({0, 1}));
    QCOMPARE(status.channels.at(2).inputs, QList<int>({0, 1, 2}));
    QCOMPARE(status.channels.at(3).inputs, QList<int>({0, 1, 2, 3}));
}

void TestGwxStatusParser::sizeMismatchesLeaveTheRecord_data()
{
    QTest::addColumn<GwxDeviceStatus>("status");
    QTest::addColumn<QString>("key");

    // Each row pairs a record whose input or channel count is wrong for its key, or a key that
    // parses nothing. The standby key and "Bogus" use a well-formed four-channel record.
    GwxDeviceStatus eightInputs = fourInputs();
    eightInputs.inputs += fourInputs().inputs;
    GwxDeviceStatus threeInputs = fourInputs();
    threeInputs.inputs.removeLast();
    GwxDeviceStatus threeChannels = fourChannels();
    threeChannels.channels.removeLast();

    QTest::newRow("priorities, eight inputs") << eightInputs << "InputPriorities";
    QTest::newRow("priorities, no inputs") << GwxDeviceStatus() << "InputPriorities";
    QTest::newRow("matrix, eight inputs") << eightInputs << "MatrixSelection";
    QTest::newRow("matrix, three inputs") << threeInputs << "MatrixSelection";
    QTest::newRow("pilot tone, no channels") << fourInputs() << "PilotToneFaults";
    QTest::newRow("pilot tone, three channels") << threeChannels << "PilotToneFaults";
    QTest::newRow("standby reply") << fourChannels() << "ID_GWX_SET_STANDBY_TRUE";
    QTest::newRow("unknown key") << fourChannels() << "Bogus";
}

void TestGwxStatusParser::sizeMismatchesLeaveTheRecord()
{
    QFETCH(GwxDeviceStatus, status);
    QFETCH(QString, key);

    // The values hold an entry for every routing, matrix and pilot tone path of indices 0 to 3.
    // Only the count check or the key itself can therefore stop the record from changing. Even so,
    // applyReadValues reports success.
    QJsonArray values;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            values.append(intEntry(routingSourcePath(i, j), 0));
            values.append(boolEntry(inputMatrixMutePath(i, j), true));
        }
        values.append(boolEntry(outputEnablePath("PilotTone", i), true));
    }
    const GwxDeviceStatus before = status;
    QVERIFY(UGwxStatusParser::applyReadValues(status, reply("SRA-" + key, values), key));
    QCOMPARE(status, before);

    // The readings need exactly four inputs and channels as well.
    const QJsonObject meters{
        {"source_selection", QJsonArray{QJsonObject{{"selected_backup", 1}, {"signal_presence_active", true}}}},
        {"output_process", QJsonArray{QJsonObject{{"signal_presence", 1}}}}};
    // The result is compared only where a count is not four. A four-input or four-channel part of
    // the record may legitimately change.
    UGwxStatusParser::parseMeters(status, meters);
    if (status.inputs.size() != 4)
        QCOMPARE(status.inputs, before.inputs);
    if (status.channels.size() != 4)
        QCOMPARE(status.channels, before.channels);
}

void TestGwxStatusParser::clipAndLimit_data()
{
    QTest::addColumn<QJsonObject>("output");
    QTest::addColumn<bool>("clip");
    QTest::addColumn<bool>("limit");
    QTest::addColumn<bool>("signalPresent");

    const auto output = [](double headroom, double reduction, int clipping) {
        return QJsonObject{{"meter_headroom", headroom}, {"user_gain_reduction_total", reduction},
                           {"signal_clipping", clipping}, {"signal_presence", 1}};
    };
    // signal_presence is 1 in every row that uses the lambda. The rows show that channel 1 gets
    // clip from a headroom of 1.0 or from signal_clipping, and limit from a reduction of 0.5 or a
    // headroom of 0.7. Neither a headroom of 1.25 nor a reduction of 0.99 or 0.999 sets either
    // flag.
    QTest::newRow("no headroom, reduced: clip and limit whatever is reported")
        << output(1.0, 0.5, 0) << true << true << true;
    QTest::newRow("headroom, no reduction, not clipping") << output(2.0, 1.0, 0) << false << false << true;
    QTest::newRow("headroom, no reduction, clipping") << output(2.0, 1.0, 1) << true << false << true;
    QTest::newRow("headroom just above 1.25") << output(1.26, 0.5, 0) << false << true << true;
    QTest::newRow("headroom 1.25, reduction 0.999") << output(1.25, 0.999, 0) << false << false << true;
    QTest::newRow("headroom 0.7 limits") << output(0.7, 1.0, 0) << false << true << true;
    QTest::newRow("reduction 0.99 does not limit") << output(2.0, 0.99, 0) << false << false << true;
    // With nothing reported, or with numbers given as text, the channel reads as clipping and
    // limiting with no signal present.
    QTest::newRow("nothing reported") << QJsonObject() << true << true << false;
    QTest::newRow("numbers as text") << QJsonObject{{"meter_headroom", "2.0"}, {"user_gain_reduction_total", "1"},
                                                    {"signal_presence", "1"}}
                                     << true << true << false;
}

void TestGwxStatusParser::clipAndLimit()
{
    QFETCH(QJsonObject, output);
    QFETCH(bool, clip);
    QFETCH(bool, limit);
    QFETCH(bool, signalPresent);

    GwxDeviceStatus status = fourChannels();
    // Element 0 is an empty object and element 1 holds the values under test, so only channel 1's
    // results are checked. Channels 2 and 3 lie beyond the array.
    const QJsonObject meters{{"output_process", QJsonArray{QJsonObject(), output}}};
    UGwxStatusParser::parseMeters(status, meters);
    QCOMPARE(status.channels.at(1).clip, clip);
    QCOMPARE(status.channels.at(1).limit, limit);
    QCOMPARE(status.channels.at(1).signalPresent, signalPresent);
    // Channels beyond the array are left alone.
    QCOMPARE(status.channels.at(2), fourChannels().channels.at(2));
}

void TestGwxStatusParser::selectedBackupBounds_data()
{
    QTest::addColumn<QJsonValue>("selected");
    QTest::addColumn<int>("sourceCount");
    QTest::addColumn<int>("earlier");
    QTest::addColumn<int>("expected");

    // An index from 0 to sourceCount-1 is taken. An index past the end, or a negative one, keeps
    // the earlier selection. A missing, fractional or huge value reads as 0, which is then taken
    // if input 0 has any sources.
    QTest::newRow("first") << QJsonValue(0) << 4 << -1 << 0;
    QTest::newRow("last") << QJsonValue(3) << 4 << -1 << 3;
    QTest::newRow("one past the last") << QJsonValue(4) << 4 << -1 << -1;
    QTest::newRow("past the last keeps the earlier") << QJsonValue(4) << 4 << 2 << 2;
    QTest::newRow("negative") << QJsonValue(-1) << 4 << 1 << 1;
    QTest::newRow("missing reads 0") << QJsonValue(QJsonValue::Undefined) << 4 << -1 << 0;
    QTest::newRow("fraction reads 0") << QJsonValue(2.5) << 4 << -1 << 0;
    QTest::newRow("huge") << QJsonValue(1e12) << 4 << -1 << 0;
    QTest::newRow("no sources") << QJsonValue(0) << 0 << -1 << -1;
}

void TestGwxStatusParser::selectedBackupBounds()
{
    QFETCH(QJsonValue, selected);
    QFETCH(int, sourceCount);
    QFETCH(int, earlier);
    QFETCH(int, expected);

    GwxDeviceStatus status = fourInputs();
    // Trims input 0's sources to sourceCount, which sets the upper bound for selected_backup.
    status.inputs[0].sources = status.inputs[0].sources.mid(0, sourceCount);
    status.inputs[0].selectedSource = earlier;
    // Presence and clipping are set whatever happens to the selected index.
    QJsonObject element{{"signal_presence_active", true}, {"signal_clipping_active", true}};
    if (!selected.isUndefined())
        element.insert("selected_backup", selected);
    UGwxStatusParser::parseMeters(status, QJsonObject{{"source_selection", QJsonArray{element}}});
    QCOMPARE(status.inputs.at(0).selectedSource, expected);
    QVERIFY(status.inputs.at(0).signalPresenceActive);
    QVERIFY(status.inputs.at(0).signalClippingActive);
}

void TestGwxStatusParser::ampliTemperatures_data()
{
    QTest::addColumn<QJsonArray>("ampli");
    QTest::addColumn<int>("ch1Ch2");
    QTest::addColumn<int>("ch3Ch4");

    // Each temperature is the mean of an element's a and b, truncated toward zero: (40+43)/2 =
    // 41.5 gives 41. Element 0 feeds Ch1Ch2, and the last element after it feeds Ch3Ch4. One
    // element leaves Ch3Ch4 at 0. Text reads as 0, so ("40"+42)/2 gives 21. A value beyond int, or
    // a sum beyond double, gives 0.
    QTest::newRow("one element") << QJsonArray{temperatures(40, 43)} << 41 << 0;
    QTest::newRow("two") << QJsonArray{temperatures(40, 42), temperatures(50, 53)} << 41 << 51;
    QTest::newRow("three: the last wins") << QJsonArray{temperatures(40, 42), temperatures(50, 52), temperatures(60, 62)}
                                          << 41 << 61;
    QTest::newRow("below zero truncates toward zero") << QJsonArray{temperatures(-3, 0)} << -1 << 0;
    QTest::newRow("beyond int") << QJsonArray{temperatures(1e300, 1e300)} << 0 << 0;
    QTest::newRow("sum beyond double") << QJsonArray{temperatures(1.7e308, 1.7e308)} << 0 << 0;
    QTest::newRow("text") << QJsonArray{temperatures("40", 42)} << 21 << 0;
    QTest::newRow("not objects") << QJsonArray{7, QJsonValue()} << 0 << 0;
}

void TestGwxStatusParser::ampliTemperatures()
{
    QFETCH(QJsonArray, ampli);
    QFETCH(int, ch1Ch2);
    QFETCH(int, ch3Ch4);

    GwxDeviceStatus status = fourChannels();
    UGwxStatusParser::parseExtState(status, slowsWithAmpli(ampli));
    QCOMPARE(status.temperatureCh1Ch2, ch1Ch2);
    QCOMPARE(status.temperatureCh3Ch4, ch3Ch4);

    // Without exactly four channels the temperatures stay.
    GwxDeviceStatus noChannels = fourInputs();
    noChannels.temperatureCh1Ch2 = 12;
    UGwxStatusParser::parseExtState(noChannels, slowsWithAmpli(ampli));
    QCOMPARE(noChannels.temperatureCh1Ch2, 12);
}

void TestGwxStatusParser::missingAlarmKeysRaiseTheAlarms()
{
    GwxDeviceStatus status = fourChannels();
    // A true value means no alarm. Channel 1's empty object lacks both keys, and a missing key
    // raises the alarm.
    const QJsonObject quiet{{"pilot_tone_voltage", true}, {"load_monitor", true}};
    const QJsonObject slows{
        {"ext_state", QJsonObject{{"output_channels", QJsonArray{quiet, QJsonObject(), quiet, quiet}}}},
        {"output_process", QJsonArray{QJsonObject{{"detected_nominal_impedence", true}}, QJsonObject{{"detected_nominal_impedence", 1}}}}};
    UGwxStatusParser::parseExtState(status, slows);
    QVERIFY(!status.channels.at(0).pilotToneVoltageAlarm);
    QVERIFY(!status.channels.at(0).loadMonitorAlarm);
    QVERIFY(status.channels.at(1).pilotToneVoltageAlarm);
    QVERIFY(status.channels.at(1).loadMonitorAlarm);
    QVERIFY(!status.channels.at(0).nominalImpedanceAlarm);
    // A number is no bool.
    QVERIFY(status.channels.at(1).nominalImpedanceAlarm);
    QCOMPARE(status.channels.at(1).pilotToneImpedanceText, QStringLiteral("0.0"));
    // Beyond the array nothing is said, so nothing changes.
    QVERIFY(!status.channels.at(2).nominalImpedanceAlarm);
    QVERIFY(status.channels.at(2).pilotToneImpedanceText.isEmpty());
}

void TestGwxStatusParser::extStateReachesOnlyTheChannelsThereAre()
{
    GwxDeviceStatus status = fourInputs();
    GwxAmpStatus amp;
    status.channels.append(amp);
    // The record has a single channel, so only channel 0 takes an alarm, and the three-element
    // array adds no channels.
    const QJsonObject alarm{{"protection", true}, {"pilot_tone_voltage", true}, {"load_monitor", true}};
    const QJsonObject slows{
        {"ext_state", QJsonObject{{"standby", 1}, {"mains", 2}, {"fan", 3}, {"generic_hw_fault", 4},
                                  {"power_supply", 5.5}, {"output_channels", QJsonArray{alarm, alarm, alarm}}}},
        {"conf_slow", QJsonObject{{"dip_switch_energy_save", true}}},
        {"output_process", QJsonArray{QJsonObject{{"pilot_tone_detection_impedence_rms", 8.04},
                                                  {"detection_nominal_impedence_rms", 7.96},
                                                  {"pilot_tone_detection_rms", 1.26}},
                                      QJsonObject()}}};
    UGwxStatusParser::parseExtState(status, slows);
    QCOMPARE(status.standby, 1);
    QCOMPARE(status.mains, 2);
    QCOMPARE(status.fan, 3);
    QCOMPARE(status.genericHardwareFault, 4);
    QCOMPARE(status.powerSupply, 0);
    QVERIFY(status.energySave);
    QCOMPARE(status.channels.size(), 1);
    QVERIFY(status.channels.at(0).protection);
    QCOMPARE(status.channels.at(0).pilotToneImpedanceText, QStringLiteral("8.0"));
    QCOMPARE(status.channels.at(0).nominalImpedanceText, QStringLiteral("8.0"));
    QCOMPARE(status.channels.at(0).pilotToneVoltageText, QStringLiteral("1.3"));
}

void TestGwxStatusParser::copyStandsOnItsOwn()
{
    GwxDeviceStatus original = fourChannels();
    original.inputs[2].backupModeName = "PilotTone";
    original.channels[1].inputs = {2, 3};
    const GwxDeviceStatus copy = original;
    // Clearing the original must leave the copy intact; both hold their own lists.
    original.clear();
    QVERIFY(original.inputs.isEmpty());
    QVERIFY(original.channels.isEmpty());
    QVERIFY(original.routedInputs(1).isEmpty());

    // routedInputs(1) returns the input records of channel 1's routed inputs 2 and 3, in that
    // order. Channel indices 4 and -1 are out of range and give an empty list.
    const QList<GwxInputStatus> routed = copy.routedInputs(1);
    QCOMPARE(routed.size(), 2);
    QCOMPARE(routed.at(0).backupModeName, QStringLiteral("PilotTone"));
    QCOMPARE(routed.at(1).sources, fourInputs().inputs.at(3).sources);
    QVERIFY(copy.routedInputs(4).isEmpty());
    QVERIFY(copy.routedInputs(-1).isEmpty());
}

SRA_TEST_MAIN(TestGwxStatusParser)
#include "tst_gwxstatusparser.moc"
