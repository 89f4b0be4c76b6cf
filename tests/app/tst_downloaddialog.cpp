/*
 * Tests DDownloadDialog's four spin boxes for the octets of an IPv4 address: setAddress fills
 * them, and accept() rebuilds address() from their values.
 */
#include "DDownloadDialog.h"
#include "TestEnvironment.h"

#include <QSpinBox>

class TestDownloadDialog : public QObject
{
    Q_OBJECT

private slots:
    void fieldsShowTheAddressOctets_data();
    void fieldsShowTheAddressOctets();
    void acceptingBuildsAddressFromFields();

private:
    static QList<QSpinBox*> fields(const DDownloadDialog& dialog);
};

QList<QSpinBox*> TestDownloadDialog::fields(const DDownloadDialog& dialog)
{
    QList<QSpinBox*> spinBoxes;
    // Found by object name, in octet order from first to last.
    for (const char* name : { "m_pField1", "m_pField2", "m_pField3", "m_pField4" })
        spinBoxes.append(dialog.findChild<QSpinBox*>(name));
    return spinBoxes;
}

void TestDownloadDialog::fieldsShowTheAddressOctets_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QList<int>>("octets");

    QTest::newRow("default") << "192.168.0.1" << QList<int>{ 192, 168, 0, 1 };
    QTest::newRow("high octets") << "255.254.253.252" << QList<int>{ 255, 254, 253, 252 };
    // An empty string gives a null QHostAddress, which should show as four zeros.
    QTest::newRow("null address") << "" << QList<int>{ 0, 0, 0, 0 };
}

void TestDownloadDialog::fieldsShowTheAddressOctets()
{
    QFETCH(QString, address);
    QFETCH(QList<int>, octets);

    DDownloadDialog dialog;
    dialog.setAddress(QHostAddress(address));

    QList<int> shown;
    for (QSpinBox* pField : fields(dialog))
        shown.append(pField->value());
    QCOMPARE(shown, octets);
}

void TestDownloadDialog::acceptingBuildsAddressFromFields()
{
    DDownloadDialog dialog;
    dialog.setAddress(QHostAddress("192.168.0.1"));
    const QList<int> typed{ 10, 0, 0, 2 };
    const QList<QSpinBox*> spinBoxes = fields(dialog);
    for (int i = 0; i < 4; ++i)
        spinBoxes[i]->setValue(typed[i]);

    // accept() is called without showing the dialog; address() must then come from the edited
    // fields, not from the address set before.
    dialog.accept();

    QCOMPARE(dialog.address(), QHostAddress("10.0.0.2"));
}

SRA_TEST_MAIN(TestDownloadDialog)
#include "tst_downloaddialog.moc"
