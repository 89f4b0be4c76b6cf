// Feeds arbitrary bytes to the panel-file reader, against a small design,
// with widgets that need no QML: the tree is built, bound and linked, or
// the file is refused and nothing of it stays. Nothing may crash or hang,
// and no control may be left in the transform registry once the tree is
// gone.

#include "CComposite.h"
#include "FakeControlWidgetFactory.h"
#include "FakeModel.h"
#include "HBlock.h"
#include "HChassis.h"
#include "HRoot.h"
#include "TTransformFactory.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void addBlock(HNode& device, const QString& label, int nodeId)
{
    auto* pBlock = new HBlock;
    pBlock->setLabel(label);
    pBlock->setNodeID(nodeId);
    device.addChild(pBlock);
}

// A processor with two blocks, named as the seed panels name them.
void buildDesign(HRoot& design)
{
    auto* pDevice = new HChassis;
    pDevice->setLabel(QStringLiteral("Main DSP"));
    pDevice->setNodeID(1);
    design.addChild(pDevice);
    addBlock(*pDevice, QStringLiteral("Hall Level"), 6);
    addBlock(*pDevice, QStringLiteral("Source"), 8);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet);
    static QGuiApplication application(*argc, *argv);
    static sra::test::FakeControlWidgetFactory widgets;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        HRoot design;
        buildDesign(design);
        FakeModel model;
        CComposite root;
        root.setType(QStringLiteral("Scenes"));
        root.setModel(&model);

        QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
        QBuffer panel(&bytes);
        panel.open(QIODevice::ReadOnly);
        const bool read = root.loadDevice(&design, panel, QStringLiteral("fuzz input"));
        if (read) {
            for (int tick = 0; tick < 4; ++tick)
                root.getState();
            root.applyScaleFactor(1.0f, 500.0f, true);
            root.horizCenter(QStringLiteral("Controls"), 400.0f);
        } else if (root.childCount() != 0) {
            abort();
        }
    }
    for (int round = 0; round < 2; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!TTransformFactory::registeredControls().isEmpty())
        abort();
    return 0;
}
