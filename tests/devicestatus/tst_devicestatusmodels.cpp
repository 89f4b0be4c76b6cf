/*
 * Qt Test suite for the device-status models: the feature-row model of one device, the device list
 * model that gives each card its feature model, and the proxy that sorts cards, filters them by
 * family and sums them up as pie slices and family maps. Tests make devices through the factory,
 * set their state with raiseNetworkState or add rows directly, then read the models through role
 * data and record the signals they emit, often under QAbstractItemModelTester. Fleet keeps the
 * devices alive for the length of a test. The helpers turn proxy rows, slices and family maps into
 * strings, so a whole picture compares in one QCOMPARE. Where a proxy is used, it gets its source
 * model before setDeviceObjects fills it.
 */
#include "DeferredDeletes.h"
#include "DeviceStatusDeviceFeatureListModel.h"
#include "DeviceStatusDeviceListModel.h"
#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "DeviceStatusInterfaceObject.h"
#include "DeviceStatusObjectFactory.h"
#include "DeviceStatusProxyListModel.h"
#include "ScriptedStatusProtocol.h"
#include "TText.h"
#include "TestEnvironment.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>

#include <memory>
#include <vector>

using sra::test::ScriptedStatusProtocol;
using Device = DeviceStatusInterfaceObject;
using FeatureModel = DeviceStatusDeviceFeatureListModel;
using ListModel = DeviceStatusDeviceListModel;
using Row = DeviceStatusInterfaceFeatureDisplayObject;

namespace {

// Devices in given states, as a finished cycle leaves them.
struct Fleet
{
    // Owns every device made by add. In each test the Fleet is declared before the models, so the
    // devices are destroyed after the models that point at them; deletedDeviceLeavesNoDanglingRow
    // resets one early on purpose.
    std::vector<std::unique_ptr<Device>> owned;

    // Makes the device from its type string, names it, then raises the given state onto it, so the
    // device looks like one whose cycle has ended in that state.
    Device* add(const QString& type, int state, const QString& title = QString())
    {
        std::unique_ptr<Device> pDevice(DeviceStatusObjectFactory::create(type));
        // With no title, the name is the type plus the device's index in the fleet; for example,
        // the first device added as "GWX" is titled "GWX0", which familiesListEveryFamilyInOrder
        // looks for.
        pDevice->setTitle(title.isEmpty() ? type + QString::number(owned.size()) : title);
        pDevice->raiseNetworkState(state);
        owned.push_back(std::move(pDevice));
        return owned.back().get();
    }

    // Raw pointers in the order the devices were added; the Fleet keeps ownership, so the models
    // must not delete them.
    QList<Device*> list() const
    {
        QList<Device*> devices;
        for (const auto& pDevice : owned)
            devices.append(pDevice.get());
        return devices;
    }
};

// Reads DisplayTitleRole down column 0, so one list shows both the order and the filtering of a
// proxy.
QStringList proxyTitles(const QAbstractItemModel& model)
{
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row)
        titles.append(model.index(row, 0).data(ListModel::DisplayTitleRole).toString());
    return titles;
}

// Formats a slice from its properties as "label=value colour". The value is printed through
// arg(double), so a count of 2.0 reads "2", as in "Connected=2 #00843d".
QString sliceText(const QObject& slice)
{
    return QStringLiteral("%1=%2 %3")
        .arg(slice.property("label").toString())
        .arg(slice.property("value").toDouble())
        .arg(slice.property("color").toString());
}

// One text per slice, in the slice list's own order.
QStringList sliceTexts(const DeviceStatusProxyListModel::SliceList& slices)
{
    QStringList texts;
    for (const auto& pSlice : slices)
        texts.append(sliceText(*pSlice));
    return texts;
}

// The families as the view reads them: "key count found reboot" and the
// slices of each.
QStringList familySummaries(const DeviceStatusProxyListModel& proxy, QList<QStringList>* pSlices)
{
    QStringList summaries;
    // Each entry of families() is a QVariantMap with the keys read below.
    for (const QVariant& listed : proxy.families()) {
        const QVariantMap family = listed.toMap();
        summaries << QStringLiteral("%1 %2 %3 %4")
                         .arg(family.value("key").toString(), family.value("count").toString(),
                              family.value("found").toBool() ? "found" : "absent",
                              family.value("offersReboot").toBool() ? "reboot" : "no reboot");
        // A family's "slices" hold QObject pointers inside QVariants, each formatted with
        // sliceText.
        QStringList slices;
        for (const QVariant& slice : family.value("slices").toList())
            slices << sliceText(*slice.value<QObject*>());
        // Appends one list per family without clearing, so entry i matches summary i only if the
        // caller empties pSlices first, as the second check in familiesListEveryFamilyInOrder
        // does.
        pSlices->append(slices);
    }
    return summaries;
}

} // namespace

// Each private slot is a test; a slot ending in _data fills the rows that the slot of the same
// name runs once each.
class TestDeviceStatusModels : public QObject
{
    Q_OBJECT

private slots:
    void featureRoles_data();
    void featureRoles();
    void featureModelFollowsTheDevice();
    void featureRowsAreAnnounced_data();
    void featureRowsAreAnnounced();
    void refreshKeepsTheLastPictureUntilComplete_data();
    void refreshKeepsTheLastPictureUntilComplete();
    void deviceRoles();
    void secondaryText_data();
    void secondaryText();
    void modelsPassTheModelTester();
    void oneFeatureModelPerDevice();
    void deletedDeviceLeavesNoDanglingRow();
    void slices_data();
    void slices();
    void familiesListEveryFamilyInOrder();
    void severitySortAndFilters();
    void filterOneFamilyAfterTheOther();
    void foundFlagsAreAnnounced();
    void collapseToggle();
};

// rowType and indicator use the same number. The values 0 to 4 each map to a display type and a
// colour, and a number past either end gives an empty type and "black".
void TestDeviceStatusModels::featureRoles_data()
{
    QTest::addColumn<int>("rowType");
    QTest::addColumn<int>("indicator");
    QTest::addColumn<QString>("displayType");
    QTest::addColumn<QString>("colour");
    QTest::newRow("indicator red") << 0 << 0 << "typeIndicator" << "red";
    QTest::newRow("text orange") << 1 << 1 << "typeText" << "orange";
    QTest::newRow("error yellow") << 2 << 2 << "typeError" << "yellow";
    QTest::newRow("warning gray") << 3 << 3 << "typeWarning" << "gray";
    QTest::newRow("header green") << 4 << 4 << "typeHeader" << "green";
    QTest::newRow("type and indicator too high") << 5 << 5 << "" << "black";
    QTest::newRow("type and indicator negative") << -1 << -1 << "" << "black";
}

void TestDeviceStatusModels::featureRoles()
{
    QFETCH(int, rowType);
    QFETCH(int, indicator);
    QFETCH(QString, displayType);
    QFETCH(QString, colour);
    Device device;
    // The row's type is not set by addErrorRow; it is overwritten on the returned row, so each
    // data row picks its own type.
    auto* pRow = device.addErrorRow("Name", indicator, 0, "1101", "Why");
    pRow->rowType = rowType;
    pRow->value = "Value";
    FeatureModel model;
    // The device already has its row when the model is attached, so the model must show existing
    // rows, not only new ones.
    model.setDevice(&device);
    const QModelIndex index = model.index(0, 0);
    QCOMPARE(index.data(FeatureModel::DisplayTypeRole).toString(), displayType);
    QCOMPARE(index.data(FeatureModel::IndicatorColorRole).toString(), colour);
    QCOMPARE(index.data(FeatureModel::DisplayNameRole).toString(), QString("Name"));
    QCOMPARE(index.data(FeatureModel::DisplayValueRole).toString(), QString("Value"));
    QCOMPARE(index.data(FeatureModel::ErrorCodeRole).toString(), QString("1101"));
    QCOMPARE(index.data(FeatureModel::ErrorDisplayValueRole).toString(), QString("Why"));
    // Only the custom roles are served; Qt::DisplayRole stays invalid.
    QVERIFY(!index.data(Qt::DisplayRole).isValid());
    // There is only one row, so row 1 lies past the end and gives an invalid value.
    QVERIFY(!model.index(1, 0).data(FeatureModel::DisplayNameRole).isValid());
    // Role numbers count up from Qt::UserRole (256): 257 is the first custom role and 262 is the
    // sixth.
    QCOMPARE(model.roleNames().value(257), QByteArray("displayType"));
    QCOMPARE(model.roleNames().value(262), QByteArray("errorDisplayValue"));
}

void TestDeviceStatusModels::featureModelFollowsTheDevice()
{
    // The model is attached while the device has no rows, so both rows below reach it only through
    // the device's own announcements.
    const std::unique_ptr<Device> pMadeDevice(DeviceStatusObjectFactory::create("LDQ57V"));
    Device& device = *pMadeDevice;
    FeatureModel model;
    model.setDevice(&device);
    QCOMPARE(model.rowCount(), 0);
    device.addTextRow("Later", "b", 9);
    // On this array type rows are placed by their order number, not by when they were added:
    // "Earlier" with order 1 comes before "Later" with order 9.
    device.addTextRow("Earlier", "a", 1);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(0, 0).data(FeatureModel::DisplayNameRole).toString(), QString("Earlier"));
    // The model is flat: a row has no children.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
}

void TestDeviceStatusModels::featureRowsAreAnnounced_data()
{
    // Steps on the device: "amplifier"/"array" first gives its type, "+name:order"
    // adds a row, "move:position" moves the last row, "reset" starts a new
    // cycle.
    QTest::addColumn<QStringList>("steps");
    // announced is the exact sequence of model signals; shown is the row names at the end.
    QTest::addColumn<QStringList>("announced");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("amplifier rows as added")
        << QStringList{"amplifier", "+a:0", "+b:0", "+c:0"} << QStringList{"insert 0", "insert 1", "insert 2"}
        << QStringList{"a", "b", "c"};
    // Amplifier rows are appended whatever their order number. "+summary:1" goes in at row 2, then
    // "move:1" moves it to row 1, which gives "move 2 to 1" and the order a, summary, b.
    QTest::newRow("amplifier row moved to the channel section")
        << QStringList{"amplifier", "+a:0", "+b:0", "+summary:1", "move:1"}
        << QStringList{"insert 0", "insert 1", "insert 2", "move 2 to 1"} << QStringList{"a", "summary", "b"};
    // late (9) goes in at 0, early (1) goes in at 0 ahead of it, and middle (5) goes in at 1
    // between them.
    QTest::newRow("array rows land by their order")
        << QStringList{"array", "+late:9", "+early:1", "+middle:5"}
        << QStringList{"insert 0", "insert 0", "insert 1"} << QStringList{"early", "middle", "late"};
    // A new cycle removes the old rows as one block, not with a model reset, and the next row goes
    // in at 0.
    QTest::newRow("a new cycle removes the rows")
        << QStringList{"array", "+a:1", "+b:2", "reset", "+c:3"}
        << QStringList{"insert 0", "insert 1", "remove 0-1", "insert 0"} << QStringList{"c"};
}

void TestDeviceStatusModels::featureRowsAreAnnounced()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, announced);
    QFETCH(QStringList, shown);
    // The first step names the device's family.
    const std::unique_ptr<Device> pMade(DeviceStatusObjectFactory::create(steps.takeFirst() == "array" ? "LDQ57V" : "GWX"));
    Device& device = *pMade;
    FeatureModel model;
    model.setDevice(&device);
    // The tester fails the test on any signal that does not match the model's row counts.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QStringList told;
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [&](const QModelIndex&, int first) { told << "insert " + QString::number(first); });
    connect(&model, &QAbstractItemModel::rowsRemoved, this, [&](const QModelIndex&, int first, int last) {
        told << "remove " + QString::number(first) + "-" + QString::number(last);
    });
    connect(&model, &QAbstractItemModel::rowsMoved, this, [&](const QModelIndex&, int from, int, const QModelIndex&, int to) {
        told << "move " + QString::number(from) + " to " + QString::number(to);
    });
    // A reset is logged too, so an unexpected reset shows up as an extra entry in told.
    connect(&model, &QAbstractItemModel::modelReset, this, [&] { told << "reset"; });
    for (const QString& step : steps) {
        // Parsing "+a:0": mid(1) gives "a:0", its first ':' section is the name "a", and the
        // section after it, 0, is the order.
        if (step == "reset")
            device.resetData();
        else if (step.startsWith("move:"))
            device.moveLastRowTo(step.mid(5).toInt());
        else
            device.addTextRow(step.mid(1).section(':', 0, 0), "v", step.section(':', 1).toInt());
    }
    QCOMPARE(told, announced);
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, 0).data(FeatureModel::DisplayNameRole).toString();
    QCOMPARE(names, shown);
}

void TestDeviceStatusModels::refreshKeepsTheLastPictureUntilComplete_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QStringList>("announced");
    // Same count gives one dataChanged over all rows; more rows changes the old ones and then
    // inserts the rest; fewer rows first removes the surplus and then changes what stays; none
    // left gives only a removal.
    QTest::newRow("same number of rows") << QStringList{ "a", "b" } << QStringList{ "c", "d" }
                                         << QStringList{ "changed 0-1" };
    QTest::newRow("more rows") << QStringList{ "a" } << QStringList{ "b", "c", "d" }
                               << QStringList{ "changed 0-0", "insert 1-2" };
    QTest::newRow("fewer rows") << QStringList{ "a", "b", "c" } << QStringList{ "d" }
                                << QStringList{ "remove 1-2", "changed 0-0" };
    QTest::newRow("no rows any more") << QStringList{ "a", "b" } << QStringList{} << QStringList{ "remove 0-1" };
}

// A device's second cycle runs behind the first one's picture: the card's
// state, module count and rows stay until it is complete, then its rows
// take the places of the shown ones.
void TestDeviceStatusModels::refreshKeepsTheLastPictureUntilComplete()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QStringList, announced);
    // The test uses an "Other" device, which sends no queries (see tst_devicestatusobjects), so
    // its rows come only from addTextRow.
    const std::unique_ptr<Device> pMadeDevice(DeviceStatusObjectFactory::create("Other"));
    Device& device = *pMadeDevice;
    ListModel list;
    list.setDevices({ &device }, true);
    // The card's feature model, which the list owns per device and keeps across setDevices calls.
    FeatureModel* pRows = list.childModel(0);
    QAbstractItemModelTester tester(pRows, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy ready(&device, &Device::interfaceObjectDataReady);
    // Each cycle starts with requestData, adds the rows, and then raises the state; the test waits
    // for interfaceObjectDataReady before reading the result.
    const auto cycle = [&](const QStringList& names, int state) {
        device.requestData();
        for (const QString& name : names)
            device.addTextRow(name, "v", 0);
        device.raiseNetworkState(state);
    };
    cycle(first, Device::Connected);
    QVERIFY(ready.wait());
    QVERIFY(!device.isRefreshing());
    // QPointers null themselves when their rows are deleted, which the end of the test checks.
    QList<QPointer<Row>> firstRows;
    for (Row* pRow : device.featureRows())
        firstRows.append(pRow);

    QStringList told;
    connect(pRows, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex&, int from, int to) {
        told << QString("insert %1-%2").arg(from).arg(to);
    });
    connect(pRows, &QAbstractItemModel::rowsRemoved, this, [&](const QModelIndex&, int from, int to) {
        told << QString("remove %1-%2").arg(from).arg(to);
    });
    connect(pRows, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex& from, const QModelIndex& to) {
        told << QString("changed %1-%2").arg(from.row()).arg(to.row());
    });
    connect(pRows, &QAbstractItemModel::modelReset, this, [&] { told << "reset"; });
    // The second cycle runs while the model is connected; until it reports ready, neither the rows
    // nor the card may change.
    cycle(second, Device::FaultDetected);
    // The list is refreshed halfway through the cycle; the card must still show the first cycle's
    // picture.
    list.setDevices({ &device }, true);
    QVERIFY(device.isRefreshing());
    QCOMPARE(told, QStringList());
    const QModelIndex card = list.index(0, 0);
    QCOMPARE(card.data(ListModel::EnumNetworkStateRole).toInt(), int(Device::Connected));
    QCOMPARE(card.data(ListModel::NetworkStateRole).toString(), QString("Connected"));
    QCOMPARE(pRows->rowCount(), first.size());

    // Only after ready are the new rows swapped in, and the signals are the ones listed in
    // announced.
    QVERIFY(ready.wait());
    QVERIFY(!device.isRefreshing());
    QCOMPARE(told, announced);
    QCOMPARE(card.data(ListModel::NetworkStateRole).toString(), QString("Fault Detected"));
    QStringList names;
    for (int row = 0; row < pRows->rowCount(); ++row)
        names << pRows->index(row, 0).data(FeatureModel::DisplayNameRole).toString();
    QCOMPARE(names, second);
    // The rows replaced go.
    sra::test::runDeferredDeletes();
    // Every row of the first cycle must have been deleted, not kept alongside the new ones.
    for (const QPointer<Row>& pRow : firstRows)
        QVERIFY(!pRow);
}

void TestDeviceStatusModels::deviceRoles()
{
    Fleet fleet;
    // Device Unreachable is state 2 in the state tables, which the role below reports.
    Device* pDevice = fleet.add("LDQ57V", Device::DeviceUnreachable, "Stage left");
    pDevice->setIpAddress("127.0.0.1");
    ListModel model;
    model.setDevices(fleet.list(), true);
    const QModelIndex index = model.index(0, 0);
    QCOMPARE(index.data(ListModel::DisplayTitleRole).toString(), QString("Stage left"));
    QCOMPARE(index.data(ListModel::NetworkStateRole).toString(), QString("Device Unreachable"));
    QCOMPARE(index.data(ListModel::EnumNetworkStateRole).toInt(), 2);
    QCOMPARE(index.data(ListModel::IsExpandedRole).toBool(), false);
    QCOMPARE(index.data(ListModel::EnumDeviceTypeRole).toInt(), 1);
    QCOMPARE(index.data(ListModel::IpAddressRole).toString(), QString("127.0.0.1"));
    QVERIFY(index.data(ListModel::StatusMessageRole).toString().startsWith("Unable to connect"));
    // The image and the colours are the state table's entries for Device Unreachable.
    QCOMPARE(index.data(ListModel::DeviceStatusImageRole).toString(), QString("qrc:/images/warning.png"));
    QCOMPARE(index.data(ListModel::ObjectRole).value<QObject*>(), pDevice);
    QCOMPARE(index.data(ListModel::NetworkStatusColorRole).toString(), QString("#6b7580"));
    QCOMPARE(index.data(ListModel::NetworkStatusTextColorRole).toString(), QString("#ffffff"));
    // The child model travels through the role as a QObject and is cast back here.
    auto* pChild = qobject_cast<FeatureModel*>(index.data(ListModel::ChildModelRole).value<QObject*>());
    QVERIFY(pChild);
    QCOMPARE(pChild->device(), pDevice);
    // The feature model is parented to the device, so it lives as long as the device and not the
    // list.
    QCOMPARE(pChild->parent(), pDevice);
    // Row 1 lies past the end, so its data is invalid.
    QVERIFY(!model.index(1, 0).data(ListModel::DisplayTitleRole).isValid());
    // Role 265 is the ninth custom role and 268 the twelfth after Qt::UserRole.
    QCOMPARE(model.roleNames().size(), 13);
    QCOMPARE(model.roleNames().value(265), QByteArray("deviceStatusImageForSplitView"));
    QCOMPARE(model.roleNames().value(268), QByteArray("secondaryText"));
}

void TestDeviceStatusModels::secondaryText_data()
{
    // Only an array whose status query was answered shows a module count; an amplifier shows
    // nothing even when the count would be known.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("array of three") << "LDQ57V" << "3" << "Module Count: 3";
    QTest::newRow("array without modules") << "LDQ57V" << "" << "";
    QTest::newRow("amplifier") << "GWX" << "3" << "";
}

void TestDeviceStatusModels::secondaryText()
{
    QFETCH(QString, type);
    QFETCH(QString, status);
    QFETCH(QString, text);
    // Modules come from the answered status query; the module queries are
    // left unanswered.
    ScriptedStatusProtocol protocol;
    // Only a status query (type 1) gets data back, and only when the row gives a status; every
    // other query gets an empty reply.
    protocol.setResponder([status](const TText& query) {
        if (query.getQueryType() == 1 && !status.isEmpty())
            return ScriptedStatusProtocol::Reply{ "ARRAY", "ARRAY " + status, QString(), false };
        return ScriptedStatusProtocol::Reply{ QString(), QString(), QString(), true };
    });
    const std::unique_ptr<Device> pMadeDevice(DeviceStatusObjectFactory::create(type));
    Device& device = *pMadeDevice;
    device.setChannel(&protocol);
    device.requestData();
    // The test waits until the count is known, or else until at least one query has gone out, so
    // the list reads the device after its cycle has started.
    if (type == "LDQ57V" && !status.isEmpty())
        QTRY_COMPARE(device.moduleCount(), 3);
    else
        QTRY_VERIFY(!protocol.queries().isEmpty());
    ListModel model;
    model.setDevices({ &device }, true);
    QCOMPARE(model.index(0, 0).data(ListModel::SecondaryTextRole).toString(), text);
}

// Testers are attached before any device is set, so each change below, including those of the
// child model, is checked as it happens.
void TestDeviceStatusModels::modelsPassTheModelTester()
{
    Fleet fleet;
    fleet.add("LDQ57V", Device::Connected)->addTextRow("Firmware Version", "1.56", 0);
    fleet.add("GWX", Device::FaultDetected)->addHeaderRow("Output Channel: 1", 1);
    fleet.add("LDQ57V", Device::Connecting);
    ListModel list;
    DeviceStatusProxyListModel proxy;
    proxy.setSourceModel(&list);
    QAbstractItemModelTester listTester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    proxy.setDeviceObjects(fleet.list(), true);
    auto* pChild = list.childModel(0);
    QAbstractItemModelTester childTester(pChild, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Filtering, collapsing a card, switching families and refreshing each send their own signals
    // through the proxy.
    proxy.filterByLDQ57V(true);
    proxy.updateCollapsePropertyForIndex(proxy.index(0, 0));
    proxy.filterByGWX(true);
    proxy.setDeviceObjects(fleet.list(), true);
    // The last filter is the amplifier family, and the fleet holds one GWX.
    QCOMPARE(proxy.rowCount(), 1);
}

// Refreshing with the same devices must reuse each card's feature model, not create a new one each
// time.
void TestDeviceStatusModels::oneFeatureModelPerDevice()
{
    Fleet fleet;
    fleet.add("LDQ57V", Device::Connected);
    fleet.add("GWX", Device::Connected);
    ListModel list;
    DeviceStatusProxyListModel proxy;
    proxy.setSourceModel(&list);
    proxy.setDeviceObjects(fleet.list(), true);
    FeatureModel* pFirst = list.childModel(0);
    for (int refresh = 0; refresh < 20; ++refresh)
        proxy.setDeviceObjects(fleet.list(), true);
    QCOMPARE(list.childModel(0), pFirst);
    // findChildren counts feature models parented to the first device; after 21 setDeviceObjects
    // calls there is still only one.
    QCOMPARE(fleet.owned.front()->findChildren<FeatureModel*>().size(), 1);
}

void TestDeviceStatusModels::deletedDeviceLeavesNoDanglingRow()
{
    Fleet fleet;
    fleet.add("LDQ57V", Device::Connected);
    fleet.add("LDQ57V", Device::FaultDetected);
    ListModel list;
    list.setDevices(fleet.list(), true);
    // Destroying the device while the list still holds it must empty its row rather than leave a
    // dangling pointer.
    fleet.owned.front().reset();
    QVERIFY(!list.index(0, 0).data(ListModel::DisplayTitleRole).isValid());
    QVERIFY(!list.childModel(0));
    // Row 1 still reads the other device's state, 3 (Fault Detected).
    QCOMPARE(list.index(1, 0).data(ListModel::EnumNetworkStateRole).toInt(), 3);
    // Toggling the emptied row must simply return.
    list.toggleExpanded(list.index(0, 0));
}

// States are given as numbers from the state tables: 0 Connecting, 3 Fault Detected, 5 Standby, 7
// Connected, 8 Partly Known. Slices follow the proxy's order, not the device order: in the third
// row the devices are 0 then 7, yet Connected comes first. Devices of type "Other" count in
// neither family.
void TestDeviceStatusModels::slices_data()
{
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<QStringList>("ldq57v");
    QTest::addColumn<QStringList>("gwx");
    QTest::addColumn<QString>("ldq57vCount");
    QTest::addColumn<QString>("gwxCount");
    QTest::newRow("two connected, one fault")
        << QStringList{ "LDQ57V", "LDQ57V", "LDQ57V" } << QList<int>{ 7, 3, 7 }
        << QStringList{ "Connected=2 #00843d", "Fault Detected=1 #cf000f" } << QStringList{} << "3" << "0";
    QTest::newRow("amplifiers only") << QStringList{ "GWX", "GWX" } << QList<int>{ 5, 0 } << QStringList{}
                                     << QStringList{ "Connecting=1 #0b7ca3", "Standby=1 #a87800" } << "0" << "2";
    QTest::newRow("connected before connecting")
        << QStringList{ "LDQ57V", "LDQ57V", "Other" } << QList<int>{ 0, 7, 7 }
        << QStringList{ "Connected=1 #00843d", "Connecting=1 #0b7ca3" } << QStringList{} << "2" << "0";
    QTest::newRow("partly known apart from connected")
        << QStringList{ "LDQ57V", "LDQ57V", "LDQ57V", "LDQ57V" } << QList<int>{ 8, 7, 3, 8 }
        << QStringList{ "Connected=1 #00843d", "Fault Detected=1 #cf000f", "Partly Known=2 #9c3d8f" } << QStringList{}
        << "4" << "0";
}

void TestDeviceStatusModels::slices()
{
    QFETCH(QStringList, types);
    QFETCH(QList<int>, states);
    QFETCH(QStringList, ldq57v);
    QFETCH(QStringList, gwx);
    QFETCH(QString, ldq57vCount);
    QFETCH(QString, gwxCount);
    Fleet fleet;
    for (int i = 0; i < types.size(); ++i)
        fleet.add(types.at(i), states.at(i));
    ListModel list;
    DeviceStatusProxyListModel proxy;
    proxy.setSourceModel(&list);
    // The spy is attached before the devices are set, so the one expected signal comes from the
    // single setDeviceObjects call.
    QSignalSpy changed(&proxy, &DeviceStatusProxyListModel::sliceDataChanged);
    proxy.setDeviceObjects(fleet.list(), true);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(sliceTexts(proxy.ldq57vSliceList()), ldq57v);
    QCOMPARE(sliceTexts(proxy.gwxSliceList()), gwx);
    QCOMPARE(proxy.getLDQ57VCount(), ldq57vCount);
    QCOMPARE(proxy.getGWXCount(), gwxCount);
    // A family counts as found exactly when its count is not "0".
    QCOMPARE(proxy.isLDQ57VFound(), ldq57vCount != "0");
    QCOMPARE(proxy.isGWXFound(), gwxCount != "0");
    // The QML list property must expose as many slices as the slice list.
    QQmlListProperty<PieChartSliceData> property = proxy.ldq57vSlices();
    QCOMPARE(property.count(&property), qsizetype(ldq57v.size()));
}

// The view draws its buttons and charts from this list alone: each family
// of the table in its order, with what the per-family calls tell.
void TestDeviceStatusModels::familiesListEveryFamilyInOrder()
{
    Fleet fleet;
    fleet.add("GWX", Device::Standby);
    fleet.add("LDQ57V", Device::Connected);
    fleet.add("Other", Device::Connected);
    fleet.add("LDQ57V", Device::FaultDetected);
    Fleet arrays;
    arrays.add("LDQ57V", Device::Connected);
    ListModel list;
    DeviceStatusProxyListModel proxy;
    proxy.setSourceModel(&list);
    proxy.setDeviceObjects(fleet.list(), true);
    QList<QStringList> slices;
    // Families appear in a fixed order, arrays first, even though the GWX was added first; the
    // "Other" device counts in neither. Arrays offer a reboot and amplifiers do not.
    QCOMPARE(familySummaries(proxy, &slices),
             QStringList({ "ldq57v 2 found reboot", "gwx 1 found no reboot" }));
    // The view's per-family slices must equal the per-family calls.
    QCOMPARE(slices, (QList<QStringList>{ sliceTexts(proxy.ldq57vSliceList()), sliceTexts(proxy.gwxSliceList()) }));
    QCOMPARE(slices.at(1), QStringList({ "Standby=1 #a87800" }));

    // A family gone from the list is absent, its chart empty.
    slices.clear();
    proxy.setDeviceObjects(arrays.list(), true);
    QCOMPARE(familySummaries(proxy, &slices),
             QStringList({ "ldq57v 1 found reboot", "gwx 0 absent no reboot" }));
    QCOMPARE(slices, (QList<QStringList>{ { "Connected=1 #00843d" }, {} }));

    // Each family's type name filters its cards.
    const QVariantMap amplifiers = proxy.families().at(1).toMap();
    proxy.setDeviceObjects(fleet.list(), true);
    proxy.filterByFamily(amplifiers.value("typeName").toString(), true);
    // Filtering by that type name leaves the one GWX, titled by Fleet::add's default.
    QCOMPARE(proxyTitles(proxy), QStringList({ "GWX0" }));
}

void TestDeviceStatusModels::severitySortAndFilters()
{
    Fleet fleet;
    fleet.add("LDQ57V", Device::Connected, "ok");
    fleet.add("LDQ57V", Device::Connecting, "asking");
    fleet.add("LDQ57V", Device::PartlyKnown, "unsure");
    fleet.add("LDQ57V", Device::FaultDetected, "broken");
    fleet.add("LDQ57V", Device::UnknownStatus, "puzzling");
    fleet.add("GWX", Device::UnknownStatus, "amp");
    ListModel list;
    DeviceStatusProxyListModel proxy;
    proxy.setSourceModel(&list);
    proxy.setDeviceObjects(fleet.list(), true);
    // Until a family is chosen, the proxy shows no cards.
    QCOMPARE(proxy.rowCount(), 0);
    proxy.filterByLDQ57V(true);
    // An array whose health is partly known comes just before the
    // connected ones.
    QCOMPARE(proxyTitles(proxy), QStringList({ "asking", "broken", "puzzling", "unsure", "ok" }));
    // Switching the family filter off empties the proxy again.
    proxy.filterByLDQ57V(false);
    QCOMPARE(proxy.rowCount(), 0);
}

void TestDeviceStatusModels::filterOneFamilyAfterTheOther()
{
    Fleet fleet;
    fleet.add("LDQ57V", Device::Connected, "array");
    fleet.add("GWX", Device::Connected, "amp");
    ListModel list;
    DeviceStatusProxyListModel proxy;
    proxy.setSourceModel(&list);
    proxy.setDeviceObjects(fleet.list(), true);
    proxy.filterByLDQ57V(true);
    QCOMPARE(proxyTitles(proxy), QStringList({ "array" }));
    proxy.filterByGWX(true);
    QCOMPARE(proxyTitles(proxy), QStringList({ "amp" }));
    // Choosing a family replaces the previous filter instead of adding to it, in both directions.
    proxy.filterByLDQ57V(true);
    QCOMPARE(proxyTitles(proxy), QStringList({ "array" }));
}

void TestDeviceStatusModels::foundFlagsAreAnnounced()
{
    Fleet arrays;
    arrays.add("LDQ57V", Device::Connected);
    Fleet amplifiers;
    amplifiers.add("GWX", Device::Connected);
    ListModel list;
    DeviceStatusProxyListModel proxy;
    proxy.setSourceModel(&list);
    QSignalSpy ldq57vFound(&proxy, &DeviceStatusProxyListModel::isLDQ57VFoundChanged);
    QSignalSpy gwxFound(&proxy, &DeviceStatusProxyListModel::isGWXFoundChanged);
    // Setting the same fleet twice must announce the found flag only once; the flags are emitted
    // on change, not on every refresh.
    proxy.setDeviceObjects(arrays.list(), true);
    proxy.setDeviceObjects(arrays.list(), true);
    QCOMPARE(ldq57vFound.count(), 1);
    QCOMPARE(gwxFound.count(), 0);
    // Swapping to amplifiers flips both flags, so each spy gets one more signal.
    proxy.setDeviceObjects(amplifiers.list(), true);
    QCOMPARE(ldq57vFound.count(), 2);
    QCOMPARE(gwxFound.count(), 1);
}

void TestDeviceStatusModels::collapseToggle()
{
    Fleet fleet;
    // Fault Detected sorts ahead of Connected, so in the proxy pSecond is row 1.
    Device* pFirst = fleet.add("LDQ57V", Device::FaultDetected);
    Device* pSecond = fleet.add("LDQ57V", Device::Connected);
    ListModel list;
    DeviceStatusProxyListModel proxy;
    proxy.setSourceModel(&list);
    proxy.setDeviceObjects(fleet.list(), true);
    proxy.filterByLDQ57V(true);
    QSignalSpy changed(&proxy, &QAbstractItemModel::dataChanged);
    // The proxy index is mapped to the source row, and only that device opens.
    proxy.updateCollapsePropertyForIndex(proxy.index(1, 0));
    QVERIFY(pSecond->isExpanded());
    QVERIFY(!pFirst->isExpanded());
    QVERIFY(!changed.isEmpty());
    // The third argument of dataChanged lists the roles that changed, so views redraw only the
    // expanded state.
    QCOMPARE(changed.last().at(2).value<QList<int>>(), QList<int>({ ListModel::IsExpandedRole }));
    QCOMPARE(proxy.index(1, 0).data(ListModel::IsExpandedRole).toBool(), true);
    // A refresh of the same cards keeps the open one open.
    proxy.setDeviceObjects(fleet.list(), true);
    QVERIFY(pSecond->isExpanded());
    QCOMPARE(proxy.index(1, 0).data(ListModel::IsExpandedRole).toBool(), true);
}

SRA_TEST_MAIN(TestDeviceStatusModels)
#include "tst_devicestatusmodels.moc"
