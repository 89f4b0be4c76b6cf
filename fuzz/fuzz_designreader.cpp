// Feeds arbitrary bytes to the design reader as a design file: read into an
// empty tree, read again into the tree it left, so that every node read
// meets its counterpart, then pruned as the model prunes. Nothing may crash,
// hang or allocate without bound.

#include "HRoot.h"
#include "IInterface.h"
#include "PProtocol.h"
#include "UAmplifierServices.h"
#include "UDeviceLinks.h"

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace {

// Devices get no transport, protocol or amplifier services: the reader is
// what is tried here, not the links.
class NoDeviceLinks : public UDeviceLinks
{
public:
    std::unique_ptr<IInterface> createTransport(const QString&) override { return nullptr; }
    std::unique_ptr<PProtocol> createProtocol(const QString&) override { return nullptr; }
    std::unique_ptr<UAmplifierServices> createAmplifierServices() override { return nullptr; }
};

// What the reader logs about a bad file is beside the point here, and
// writing it would slow every run.
void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

QTemporaryDir& scratch()
{
    static QTemporaryDir folder;
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The proxy settings a design writes go to the scratch folder.
    qputenv("XDG_CONFIG_HOME", scratch().filePath(QStringLiteral("config")).toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    qInstallMessageHandler(dropMessages);
    static NoDeviceLinks links;
    UDeviceLinks::setInstance(&links);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = scratch().filePath(QStringLiteral("design.mvt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    HRoot root;
    if (root.loadDesignFile(path, false, nullptr)) {
        root.loadDesignFile(path, true, nullptr);
        root.deleteUnselected();
    }
    return 0;
}
