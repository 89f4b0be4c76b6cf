/*
 * Gives the test process a temporary root in two steps. The constructor runs before the
 * application object exists: it makes the folders and exports HOME and the XDG variables into
 * them. activate runs after the application object exists: it redirects standard paths, QSettings
 * and the current folder, then installs the device links. A file-scope pointer answers current(),
 * and a maker set before main picks the links that activate makes. The destructor undoes its own
 * hooks and leaves the working folder before the root is removed.
 */
#include "TestEnvironment.h"

#include "BaseDeviceLinks.h"

#include <QDir>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>

namespace sra::test {

namespace {
// The environment built last; the destructor clears it only while it still names that one.
TestEnvironment* currentEnvironment = nullptr;
// Null until a DeviceLinksOfLayer static sets it; null makes activate fall back to
// BaseDeviceLinks.
TestEnvironment::DeviceLinksMaker deviceLinksMaker = nullptr;

// Makes the folder before exporting its path, so that whatever reads the variable finds it already
// there.
void setFolderVariable(const char* name, const QString& path)
{
    QDir().mkpath(path);
    qputenv(name, QFile::encodeName(path));
}
} // namespace

TestEnvironment::TestEnvironment()
    : m_root(QDir::tempPath() + QStringLiteral("/sra-test-XXXXXX"))
{
    currentEnvironment = this;
    const QString root = m_root.path();
    setFolderVariable("HOME", root + "/home");
    setFolderVariable("XDG_CONFIG_HOME", root + "/home/.config");
    setFolderVariable("XDG_DATA_HOME", root + "/home/.local/share");
    setFolderVariable("XDG_CACHE_HOME", root + "/home/.cache");
    setFolderVariable("XDG_DOCUMENTS_DIR", documentsFolder());
    setFolderVariable("XDG_RUNTIME_DIR", root + "/runtime");
    // The XDG base directory rules want the runtime folder open to its owner only.
    QFile::setPermissions(root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(workFolder());
    // Each variable is filled in only where the caller set none, so a run can still choose its
    // own; QApplication reads them when it is built, after this constructor.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
}

TestEnvironment::~TestEnvironment()
{
    if (currentEnvironment == this)
        currentEnvironment = nullptr;
    // Unsets the global links only while they are still this environment's, so links installed by
    // someone else are left in place.
    if (m_pDeviceLinks && UDeviceLinks::instance() == m_pDeviceLinks.get())
        UDeviceLinks::setInstance(nullptr);
    // m_root's destructor removes the temporary root after this body, so the process must not
    // still stand in the working folder inside it.
    QDir::setCurrent(QDir::tempPath());
}

void TestEnvironment::activate()
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder());
    // Both formats go to the same folder, so a settings file opened in either format stays out of
    // the user's files.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder());
    QDir::setCurrent(workFolder());
    if (deviceLinksMaker)
        m_pDeviceLinks = deviceLinksMaker();
    else
        m_pDeviceLinks = std::make_unique<BaseDeviceLinks>();
    UDeviceLinks::setInstance(m_pDeviceLinks.get());
    QLoggingCategory::setFilterRules(QStringLiteral("sra.*=true"));
}

void TestEnvironment::setDeviceLinksMaker(DeviceLinksMaker maker)
{
    deviceLinksMaker = maker;
}

QString TestEnvironment::rootFolder() const
{
    return m_root.path();
}

QString TestEnvironment::workFolder() const
{
    return m_root.path() + QStringLiteral("/work");
}

QString TestEnvironment::documentsFolder() const
{
    return m_root.path() + QStringLiteral("/home/Documents");
}

QString TestEnvironment::settingsFolder() const
{
    return m_root.path() + QStringLiteral("/settings");
}

TestEnvironment* TestEnvironment::current()
{
    return currentEnvironment;
}

} // namespace sra::test
