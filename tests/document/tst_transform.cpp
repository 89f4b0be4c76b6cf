/*
 * Tests the transform base class, its factory and the linking of transforms between controls. A
 * transform polls on a countdown set by its divider, takes index pairs from its control's list
 * attributes or from overrides, counts uses with retain and release, and on the base class ignores
 * data and reply setters. TTransformFactory creates subclasses from exact type names and keeps a
 * static list of registered controls. Linking runs in passes over a TestControl tree: each
 * transform finds its partner through the link attribute, chain heads are worked out, loops raise
 * a warning, and clearing a control's transform detaches its partner.
 */
#include "TTransform.h"
#include "TTransformFactory.h"
#include "TestControl.h"
#include "TestEnvironment.h"

#include <QSignalSpy>
#include <QRegularExpression>

#include <chrono>
#include <climits>
#include <future>
#include <map>

class TestTransform : public QObject
{
    Q_OBJECT

private slots:
    void pollCountdown_data();
    void pollCountdown();
    void dividerTakesEffectAtOnce();

    void indexOverrides();
    void indexesWithoutAttributes();

    void baseDoesNothing();
    void useCount();

    void factoryNames_data();
    void factoryNames();
    void registry();

    void linkPasses_data();
    void linkPasses();
    void linkWithoutPartnerOrAttributes();
    void partnerDestroyed();
};

void TestTransform::pollCountdown_data()
{
    QTest::addColumn<QVariant>("divider"); // null: the default
    QTest::addColumn<QString>("polls"); // one character per tick

    // Without a setter the transform polls every fourth tick, starting with the first.
    QTest::newRow("default: first, fifth, ninth") << QVariant() << "100010001000";
    QTest::newRow("divider 1 polls every tick") << QVariant(1) << "11111";
    QTest::newRow("divider 2") << QVariant(2) << "101010";
    // Any divider below 2, down to INT_MIN, polls every tick; the lowest value checks that the
    // countdown does not wrap around.
    QTest::newRow("divider 0 polls every tick") << QVariant(0) << "11111";
    QTest::newRow("negative divider polls every tick") << QVariant(-5) << "11111";
    QTest::newRow("lowest divider polls every tick") << QVariant(INT_MIN) << "11111";
}

void TestTransform::pollCountdown()
{
    QFETCH(QVariant, divider);
    QFETCH(QString, polls);

    TTransform transform;
    // An invalid variant leaves the default in place.
    if (divider.isValid())
        transform.setPollDivider(divider.toInt());
    QString seen;
    for (int tick = 0; tick < polls.size(); ++tick)
        seen += transform.pollTick() ? '1' : '0';
    QCOMPARE(seen, polls);
}

void TestTransform::dividerTakesEffectAtOnce()
{
    TTransform transform;
    // Default divider: the first tick polls, the second does not.
    QVERIFY(transform.pollTick());
    QVERIFY(!transform.pollTick());
    // Setting a divider restarts the countdown, so the next tick polls at once and then every
    // third: 1001001.
    transform.setPollDivider(3);
    QString seen;
    for (int tick = 0; tick < 7; ++tick)
        seen += transform.pollTick() ? '1' : '0';
    QCOMPARE(seen, QString("1001001"));

    // Dropping to 0 also takes effect on the very next tick.
    transform.setPollDivider(0);
    QVERIFY(transform.pollTick());
    QVERIFY(transform.pollTick());
}

void TestTransform::indexOverrides()
{
    CAttributes attributes;
    // List attributes give the default pair 5 and 6.
    attributes.setAttribute("list", "index1", "5");
    attributes.setAttribute("list", "index2", "6");
    TTransform transform;
    transform.setAttributes(&attributes);

    QCOMPARE(transform.getIndex1(), 5);
    QCOMPARE(transform.getIndex2(), 6);
    // Override with 2 and 0: 0 counts as a real index, and the flag is stored with the pair.
    transform.setIndices(2, 0, true);
    QCOMPARE(transform.getIndex1(), 2);
    QCOMPARE(transform.getIndex2(), 0);
    QVERIFY(transform.indexFlag());
    // -1 clears the override and the attribute values return.
    transform.setIndices(-1, -1, false);
    QCOMPARE(transform.getIndex1(), 5);
    QCOMPARE(transform.getIndex2(), 6);

    // The second pair is independent of the first.
    transform.setIndices(1, 1, false);
    // The alternate pair falls back to the attributes, not to the override 1,1, and each alternate
    // index is set on its own.
    QCOMPARE(transform.getAltIndex1(), 5);
    transform.setAltIndex1(9);
    QCOMPARE(transform.getAltIndex1(), 9);
    QCOMPARE(transform.getAltIndex2(), 6);
    transform.setAltIndex2(0);
    QCOMPARE(transform.getAltIndex2(), 0);

    // Reply indices default to -1 and are set as a pair.
    QCOMPARE(transform.replyIndex1(), -1);
    QCOMPARE(transform.replyIndex2(), -1);
    transform.setReplyIndices(3, 4);
    QCOMPARE(transform.replyIndex1(), 3);
    QCOMPARE(transform.replyIndex2(), 4);
}

void TestTransform::indexesWithoutAttributes()
{
    // Query records are made without attributes.
    TTransform transform;
    // With no attributes every index defaults to -1.
    QCOMPARE(transform.getIndex1(), -1);
    QCOMPARE(transform.getIndex2(), -1);
    QCOMPARE(transform.getAltIndex1(), -1);
    transform.setIndices(7, 0, false);
    QCOMPARE(transform.getIndex1(), 7);
    QCOMPARE(transform.getIndex2(), 0);
}

void TestTransform::baseDoesNothing()
{
    TTransform transform;
    QSignalSpy replies(&transform, &TTransform::replyValueReady);
    transform.configure();
    transform.setDataInt(5);
    transform.setDataFloat(5.0f);
    transform.setData(5);
    transform.setDataText("5");
    transform.setReplyText("5");
    transform.setReplyValue("5");
    // Every setter on the base class is ignored.
    transform.setDisplayValue(5.0f);

    // Out-parameters start with marker values that the base getters must leave as they are.
    int number = 42;
    float real = 4.2f;
    quint8 byte = 42;
    QString text = "kept";
    transform.getDataInt(number);
    transform.getReplyInt(number);
    transform.getDataFloat(real);
    transform.getReplyFloat(real);
    transform.getData(byte);
    transform.getReply(byte);
    transform.getDataText(text);
    transform.getReplyText(text);
    QCOMPARE(number, 42);
    QCOMPARE(real, 4.2f);
    QCOMPARE(byte, quint8(42));
    QCOMPARE(text, QString("kept"));

    QCOMPARE(transform.getDisplayText(), QString());
    QCOMPARE(transform.getNodeText(), QString());
    QVERIFY(!transform.hasData());
    QCOMPARE(transform.typeName(), QString("TTransform"));
    QCOMPARE(replies.count(), 0);

    // An unconfigured, unlinked transform has no channel, pin -1, offset 0, and is its own head
    // with no partner.
    QCOMPARE(transform.channelName(), QString());
    QCOMPARE(transform.cardPin(), -1);
    QCOMPARE(transform.indexOffset(), 0);
    QCOMPARE(transform.headLink(), &transform);
    QCOMPARE(transform.partner(), nullptr);
}

void TestTransform::useCount()
{
    TTransform transform;
    QCOMPARE(transform.useCount(), 0);
    // Active before any retain; only the release that brings the count to 0 deactivates it.
    QVERIFY(transform.isActive());

    transform.retain();
    transform.retain();
    QCOMPARE(transform.useCount(), 2);
    // release returns true only for the release that reaches 0.
    QVERIFY(!transform.release());
    QVERIFY(transform.isActive());
    QVERIFY(transform.release());
    QCOMPARE(transform.useCount(), 0);
    QVERIFY(!transform.isActive());

    // Releasing more often than retaining neither counts below 0 nor reports
    // a second last release.
    QVERIFY(!transform.release());
    QCOMPARE(transform.useCount(), 0);

    // Retaining again reactivates it.
    transform.retain();
    QVERIFY(transform.isActive());
    QCOMPARE(transform.useCount(), 1);
}

void TestTransform::factoryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className"); // empty: no transform
    QTest::addColumn<QString>("typeName");

    QTest::newRow("bin8") << "bin8" << "TBin8" << "Bin8";
    // idx8 is a second name for the class bin8 gives.
    QTest::newRow("idx8") << "idx8" << "TBin8" << "Bin8";
    QTest::newRow("strV") << "strV" << "TStrV" << "StrV";
    QTest::newRow("grpV") << "grpV" << "TGrpV" << "GrpV";
    QTest::newRow("chrL") << "chrL" << "TChrL" << "ChrL";
    QTest::newRow("hexL") << "hexL" << "THexL" << "HexL";
    QTest::newRow("strL") << "strL" << "TStrL" << "StrL";
    QTest::newRow("text") << "text" << "TText" << "Text";
    QTest::newRow("passThrough") << "passThrough" << "TPassThrough" << "PassThrough";
    // Names are matched exactly: no case folding and no trimming.
    QTest::newRow("case matters") << "Bin8" << "" << "";
    QTest::newRow("case matters, pass-through") << "passthrough" << "" << "";
    QTest::newRow("blank around the name") << " text" << "" << "";
    QTest::newRow("empty") << "" << "" << "";
    QTest::newRow("unknown") << "float" << "" << "";
}

void TestTransform::factoryNames()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, typeName);

    const TTransformFactory factory;
    // create returns a new object or null; the unique_ptr frees it when the test ends.
    std::unique_ptr<TTransform> pTransform(factory.create(name));
    if (className.isEmpty()) {
        QCOMPARE(pTransform.get(), nullptr);
        return;
    }
    QVERIFY(pTransform);
    QCOMPARE(QString(pTransform->metaObject()->className()), className);
    QCOMPARE(pTransform->typeName(), typeName);
    // The factory gives the transform no parent, so the caller owns it.
    QCOMPARE(pTransform->parent(), nullptr);
}

void TestTransform::registry()
{
    // The registry is static: it starts empty only if no earlier test leaves entries, and this
    // test empties it before a, b and c go out of scope.
    TestControl a, b, c;
    using Controls = QList<CControl*>;
    QCOMPARE(TTransformFactory::registeredControls(), Controls{});

    TTransformFactory::registerControl(&a);
    // Null is not stored, but registering a twice keeps both entries.
    TTransformFactory::registerControl(nullptr);
    TTransformFactory::registerControl(&b);
    TTransformFactory::registerControl(&a);
    QCOMPARE(TTransformFactory::registeredControls(), (Controls{ &a, &b, &a }));

    // Unregistering removes only the first occurrence of a; unregistering c, never registered,
    // changes nothing.
    TTransformFactory::unregisterControl(&a);
    QCOMPARE(TTransformFactory::registeredControls(), (Controls{ &b, &a }));
    TTransformFactory::unregisterControl(&c);
    QCOMPARE(TTransformFactory::registeredControls(), (Controls{ &b, &a }));

    // The list handed out is a copy.
    Controls copy = TTransformFactory::registeredControls();
    copy.clear();
    QCOMPARE(TTransformFactory::registeredControls().size(), 2);

    // Emptied so the static list holds no pointers to these stack controls once they are gone.
    TTransformFactory::unregisterControl(&a);
    TTransformFactory::unregisterControl(&b);
    QCOMPARE(TTransformFactory::registeredControls(), Controls{});
}

void TestTransform::linkPasses_data()
{
    QTest::addColumn<QString>("links"); // control id > linked id, in pass order
    QTest::addColumn<QString>("partners"); // control id > partner id, "-" for none
    QTest::addColumn<QString>("heads"); // control id : head link's control id
    QTest::addColumn<int>("loops"); // loop warnings expected

    // Heads name the control at the start of each chain; a link to 0 leaves no partner.
    QTest::newRow("chain of three") << "1>2 2>3 3>0" << "1>2 2>3 3>-" << "1:1 2:1 3:1" << 0;
    QTest::newRow("chain of three, passes in reverse order")
        << "3>0 2>3 1>2" << "3>- 2>3 1>2" << "3:1 2:1 1:1" << 0;
    // A control linked to itself is its own partner and head, with no loop warning.
    QTest::newRow("link to itself") << "1>1" << "1>1" << "1:1" << 0;
    // A link to an id with no control leaves no partner, and the control stays its own head.
    QTest::newRow("link to a missing control") << "1>7 2>0" << "1>- 2>-" << "1:1 2:2" << 0;
    // A two-control cycle warns once; each is the other's partner, and the head is whichever
    // control the passes visit first.
    QTest::newRow("cycle of two") << "1>2 2>1" << "1>2 2>1" << "1:1 2:1" << 1;
    QTest::newRow("cycle of two, passes in reverse order") << "2>1 1>2" << "2>1 1>2" << "2:2 1:2" << 1;
    QTest::newRow("cycle of three") << "1>2 2>3 3>1" << "1>2 2>3 3>1" << "1:1 2:1 3:1" << 1;
    // A chain running into the cycle of 2 and 3 raises no warning, and every head is 1.
    QTest::newRow("chain into a cycle") << "1>2 2>3 3>2" << "1>2 2>3 3>2" << "1:1 2:1 3:1" << 0;
}

void TestTransform::linkPasses()
{
    QFETCH(QString, links);
    QFETCH(QString, partners);
    QFETCH(QString, heads);
    QFETCH(int, loops);

    TestControl root(100);
    std::vector<TestControl*> order;
    std::map<const TTransform*, QString> idOf;
    for (const QString& pair : links.split(' ')) {
        const QStringList ids = pair.split('>');
        // Each control is a child of root 100 under the id before '>'; its link attribute holds
        // the id after it.
        TestControl* pControl = root.addChild(ids[0].toUInt());
        pControl->setAttribute("list", "link", ids[1]);
        pControl->giveTransform(new TTransform);
        order.push_back(pControl);
        // Maps each transform back to its control id so partners and heads can be written in the
        // data's notation.
        idOf[pControl->transform()] = ids[0];
    }

    // Expected warnings must be registered before they are emitted, one call per warning.
    for (int loop = 0; loop < loops; ++loop)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Linked controls form a loop"));

    // Both passes must end whatever the links; a hang fails the test at once.
    auto passes = std::async(std::launch::async, [&order] {
        for (int mode : { 0, 1 }) {
            for (TestControl* pControl : order)
                pControl->transform()->link(mode);
        }
    });
    // qFatal rather than a failing check: the future from std::async blocks in its destructor
    // until the task ends, so returning from a hung pass would hang too.
    if (passes.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
        qFatal("The link passes did not end");

    QStringList seenPartners, seenHeads;
    for (TestControl* pControl : order) {
        const TTransform* pTransform = pControl->transform();
        const QString id = idOf[pTransform];
        // A missing partner is written as "-".
        seenPartners << id + '>' + (pTransform->partner() ? idOf[pTransform->partner()] : QString("-"));
        seenHeads << id + ':' + idOf[pTransform->headLink()];
    }
    QCOMPARE(seenPartners.join(' '), partners);
    QCOMPARE(seenHeads.join(' '), heads);
}

void TestTransform::linkWithoutPartnerOrAttributes()
{
    TTransform other;
    TTransform transform;
    // Modes 1, 2 and -1 on an unlinked transform change nothing.
    transform.link(1);
    transform.link(2);
    transform.link(-1);
    QCOMPARE(transform.partner(), nullptr);
    QCOMPARE(transform.headLink(), &transform);

    // Without attributes mode 0 finds nothing either.
    transform.link(0);
    QCOMPARE(transform.partner(), nullptr);
    // other was never reached by any link, so it stays its own head.
    QCOMPARE(other.headLink(), &other);
}

void TestTransform::partnerDestroyed()
{
    TestControl root(100);
    TestControl* pFirst = root.addChild(1);
    TestControl* pSecond = root.addChild(2);
    // Only the first control names a link; the second is only linked to.
    pFirst->setAttribute("list", "link", "2");
    pFirst->giveTransform(new TTransform);
    pSecond->giveTransform(new TTransform);
    TTransform* pLinked = pSecond->transform();
    // Mode 0 makes the second transform the first's partner and makes the first the second's head.
    pFirst->transform()->link(0);
    QCOMPARE(pFirst->transform()->partner(), pLinked);
    QCOMPARE(pLinked->headLink(), pFirst->transform());

    // The head goes first: its partner is its own head again.
    pFirst->giveTransform(nullptr);
    QCOMPARE(pLinked->headLink(), pLinked);

    // The partner goes: the first transform has none any more.
    pFirst->giveTransform(new TTransform);
    pFirst->transform()->link(0);
    pSecond->giveTransform(nullptr);
    QCOMPARE(pFirst->transform()->partner(), nullptr);
    // Mode 1 runs with the partner gone; the test passes only if this call returns.
    pFirst->transform()->link(1);
}

SRA_TEST_MAIN(TestTransform)
#include "tst_transform.moc"
