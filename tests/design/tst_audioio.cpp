/*
 * Checks audio I/O card nodes of three kinds: a plain analog card, a link card (HMirabus) and a
 * Dante card (HDante). A shared factory builds one card from a kind string, and Qt data-driven
 * rows compare channel labels, card pins, category, caption, direction and channel count. Other
 * slots parse properties into cards directly, check how a chassis relabels a link it adopts, and
 * check which children a chassis collects for a type name.
 */
#include "HAudioIO.h"
#include "HChassis.h"
#include "HDante.h"
#include "HMirabus.h"
#include "PropertyAttributes.h"
#include "TestEnvironment.h"

#include <memory>

namespace {

// A link named L with channels X and Y, and a Dante card with the same
// labels and pins 4 and 7.
std::unique_ptr<HAudioIO> card(const QString& kind)
{
    if (kind == "link") {
        auto link = std::make_unique<HMirabus>();
        parseProperty(*link, "label", "L");
        parseProperty(*link, "label1", "X");
        parseProperty(*link, "label2", "Y");
        return link;
    }
    if (kind == "dante") {
        auto dante = std::make_unique<HDante>("DANTE64", 1);
        parseProperty(*dante, "label", "Net");
        parseProperty(*dante, "label1", "X");
        parseProperty(*dante, "cardPin1", "4");
        parseProperty(*dante, "label2", "Y");
        parseProperty(*dante, "cardPin2", "7");
        return dante;
    }
    // Any other kind, "analog" included, gets a card with no labels or pins, so its channel
    // queries return an empty label and pin -1.
    return std::make_unique<HAudioIO>("AIN4", 1);
}

} // namespace

class TestAudioIO : public QObject
{
    Q_OBJECT

private slots:
    void channels_data();
    void channels();
    void construction_data();
    void construction();
    void linkProperties();
    void danteProperties();
    void linkUnderACardChassisIsTheTessbus();
    void collectByType_data();
    void collectByType();
};

void TestAudioIO::channels_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("pin");

    // Rows probe indices -1, 0, n-1 and n of a two-channel card, and both ends outside the range
    // give an empty label and pin -1. A link joins its own label and the channel label with a
    // hyphen, so "L" and "X" give "L-X". A Dante card returns the bare channel label with the pin
    // parsed for it, and a link has no pins.
    QTest::newRow("link -1") << "link" << -1 << "" << -1;
    QTest::newRow("link 0") << "link" << 0 << "L-X" << -1;
    QTest::newRow("link n-1") << "link" << 1 << "L-Y" << -1;
    QTest::newRow("link n") << "link" << 2 << "" << -1;
    QTest::newRow("dante -1") << "dante" << -1 << "" << -1;
    QTest::newRow("dante 0") << "dante" << 0 << "X" << 4;
    QTest::newRow("dante n-1") << "dante" << 1 << "Y" << 7;
    QTest::newRow("dante n") << "dante" << 2 << "" << -1;
    QTest::newRow("analog 0") << "analog" << 0 << "" << -1;
}

void TestAudioIO::channels()
{
    QFETCH(QString, kind);
    QFETCH(int, channel);
    QFETCH(QString, label);
    QFETCH(int, pin);

    std::unique_ptr<HAudioIO> node = card(kind);
    QCOMPARE(node->getChannelLabel(channel), label);
    QCOMPARE(node->getCardPin(channel), pin);
}

void TestAudioIO::construction_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("channelCount");

    QTest::newRow("analog") << "analog" << "Analog I/O" << 1 << 0;
    // The link's count of 2 matches its two parsed labels, label1 and label2.
    QTest::newRow("link") << "link" << "Digital I/O" << 3 << 2;
    // A Dante card tells its counts through its own operations.
    QTest::newRow("dante") << "dante" << "Dante I/O" << 1 << 0;
}

void TestAudioIO::construction()
{
    QFETCH(QString, kind);
    QFETCH(QString, category);
    QFETCH(int, direction);
    QFETCH(int, channelCount);

    std::unique_ptr<HAudioIO> node = card(kind);
    QCOMPARE(node->getCategory(), category);
    // Caption and category are expected to be the same string for every kind.
    QCOMPARE(node->caption(), category);
    QCOMPARE(node->direction(), direction);
    QCOMPARE(node->getChannelCount(), channelCount);
}

void TestAudioIO::linkProperties()
{
    HMirabus link;
    QVERIFY(link.moduleType().isEmpty());
    parseProperty(link, "label", "Link A");
    parseProperty(link, "label1", "Ch 1");
    // label10 arrives right after label1 and lands at index 1, not 9, so labels are appended in
    // parse order; the indexOfLabel check below relies on that.
    parseProperty(link, "label10", "Ch 10");
    // The stored value "12,-60" is the two trailing arguments joined by a comma, and the leading
    // "0" is not in it; parsing it also marks the levels as set.
    parseProperty(link, "level3", "0", "12", "-60");
    parseProperty(link, "nodeID", "31");
    parseProperty(link, "inputLabel1", "In 1");

    QCOMPARE(link.label(), QString("Link A"));
    QCOMPARE(link.labels(), QStringList({ "Ch 1", "Ch 10" }));
    QCOMPARE(link.lookupValue("level3"), QString("12,-60"));
    QVERIFY(link.levelsSet());
    QCOMPARE(link.nodeID(), 31);
    QCOMPARE(link.inputLabels(), QStringList({ "In 1" }));
    // Its own properties do not reach the node parser.
    QVERIFY(link.levelMax().isEmpty());
    QCOMPARE(link.indexOfLabel("Ch 10"), 1);
    // Label lookup is case-sensitive.
    QCOMPARE(link.indexOfLabel("ch 10"), -1);
}

void TestAudioIO::danteProperties()
{
    HDante dante;
    QVERIFY(dante.moduleType().isEmpty());
    // A default-built Dante card reports direction 0, while the factory's card built with
    // ("DANTE64", 1) reports 1.
    QCOMPARE(dante.direction(), 0);
    parseProperty(dante, "label", "Net");
    parseProperty(dante, "label1", "A");
    // A repeated label is kept, so both entries count and lookup returns the first match, index 0.
    parseProperty(dante, "label2", "A");
    parseProperty(dante, "cardPin1", "3");
    // A pin that is not a number is stored as 0 but still counted.
    parseProperty(dante, "cardPin2", "pin");
    parseProperty(dante, "title", "Dante In");

    QCOMPARE(dante.label(), QString("Net"));
    QCOMPARE(dante.labelCount(), 2);
    QCOMPARE(dante.cardPinCount(), 2);
    QCOMPARE(dante.cardPins(), QList<int>({ 3, 0 }));
    QCOMPARE(dante.indexOfLabel("A"), 0);
    QCOMPARE(dante.indexOfLabel("B"), -1);
    QCOMPARE(dante.title(), QString("Dante In"));
}

void TestAudioIO::linkUnderACardChassisIsTheTessbus()
{
    // Under a TSL472 chassis the adopted link's label is replaced by "Tessbus", while under
    // LUM-530 it keeps the parsed "Link"; in both cases the chassis becomes its parent.
    for (const char* deviceType : { "TSL472", "LUM-530" }) {
        HChassis device;
        parseProperty(device, "deviceType", deviceType);
        auto* link = new HMirabus;
        parseProperty(*link, "label", "Link");
        // The chassis adopts the raw pointer, so the link goes with the chassis at the end of each
        // pass.
        device.addChild(link);
        QCOMPARE(link->label(), QString(deviceType == QString("TSL472") ? "Tessbus" : "Link"));
        QCOMPARE(link->parentNode(), &device);
    }
}

void TestAudioIO::collectByType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("collected");

    // Rows show how types match: "Analog I/O" takes every card, link and Dante included; "Digital
    // I/O" takes only the link; a type starting with "Dante" takes the Dante card; another type,
    // or a different letter case, takes nothing.
    QTest::newRow("every card is an I/O card") << "Analog I/O" << QStringList{ "in", "usb", "link", "dante" };
    QTest::newRow("links") << "Digital I/O" << QStringList{ "link" };
    QTest::newRow("Dante, by prefix") << "Dante channels" << QStringList{ "dante" };
    QTest::newRow("other") << "Blocks" << QStringList{};
    QTest::newRow("in lower case") << "analog I/O" << QStringList{};
}

void TestAudioIO::collectByType()
{
    QFETCH(QString, type);
    QFETCH(QStringList, collected);

    HChassis device;
    auto add = [&](HAudioIO* card, const QString& label) {
        card->setLabel(label);
        device.addChild(card);
    };
    add(new HAudioIO("AIN4", 1), "in");
    add(new HAudioIO("USB", 2), "usb");
    add(new HMirabus, "link");
    add(new HDante("DANTE64", 2), "dante");

    QList<HNode*> list;
    // The return value is true exactly when at least one card was collected.
    QCOMPARE(device.collectByType(type, &list), !collected.isEmpty());
    QStringList labels;
    for (const HNode* node : std::as_const(list))
        labels << node->label();
    QCOMPARE(labels, collected);

    HDante dante;
    // With a null list, even a Dante card asked for its own category returns false.
    QVERIFY(!dante.collectByType("Dante I/O", nullptr));
}

SRA_TEST_MAIN(TestAudioIO)
#include "tst_audioio.moc"
