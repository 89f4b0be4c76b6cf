#ifndef TESTENVIRONMENT_H
#define TESTENVIRONMENT_H

#include "UDeviceLinks.h"
#include "WarningNet.h"

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace sra::test {

// Gives a test process a private temporary home: its own settings, its own
// Documents folder and a working folder, so that no test touches the user's
// files. (A QML warning that a test does not expect fails it: see WarningNet.)
class TestEnvironment
{
public:
    // Before the application object exists: points the home and XDG folders
    // into the temporary folder.
    TestEnvironment();
    ~TestEnvironment();

    // After the application object exists: standard paths test mode, the
    // settings folder, the working folder, the program's device links (where
    // the test links them) and every logging category of the program
    // switched on (so that tests can expect its debug lines).
    void activate();

    // Makes the device links the environment installs; set before main (see
    // DeviceLinksOfLayer) where the test links more of the program than the
    // bottom layer. Without it the devices get the base links.
    using DeviceLinksMaker = std::unique_ptr<UDeviceLinks> (*)();
    static void setDeviceLinksMaker(DeviceLinksMaker maker);

    QString rootFolder() const;
    QString workFolder() const;
    QString documentsFolder() const;
    QString settingsFolder() const;

    static TestEnvironment* current();

private:
    QTemporaryDir m_root;
    std::unique_ptr<UDeviceLinks> m_pDeviceLinks;
};

// A static of this type, in a file that every test of a layer links, makes
// the environments of those tests install links of that type.
template <typename Links>
struct DeviceLinksOfLayer
{
    DeviceLinksOfLayer()
    {
        TestEnvironment::setDeviceLinksMaker([]() -> std::unique_ptr<UDeviceLinks> { return std::make_unique<Links>(); });
    }
};

} // namespace sra::test

#define SRA_TEST_MAIN(TestObject)                                   \
    int main(int argc, char** argv)                                 \
    {                                                               \
        sra::test::TestEnvironment environment;                     \
        QApplication application(argc, argv);                       \
        environment.activate();                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                  \
        return sra::test::WarningNet::exec<TestObject>(argc, argv); \
    }

#endif // TESTENVIRONMENT_H
