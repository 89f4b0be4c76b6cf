/*
 * Builds a test channel as a small tree of a device, an optional card and the channel's node, then
 * ties a control and its transform to that node. Both constructors end in bindControl, so a
 * channel is ready to bind right after it is built. bind then hands a widget the same transform,
 * attributes and protocol a real control would give it.
 */
#include "MeterChannel.h"

#include "HAudioIO.h"
#include "HComposite.h"
#include "PProtocol.h"
#include "WWidget.h"

namespace sra::test {

// The device is made and owned here, and device points at it, so both constructors share one field
// for the device.
MeterChannel::MeterChannel(const QString& deviceTitle, HNode* pNode, const QString& cardTitle)
    : ownDevice(std::make_unique<HChassis>())
    , device(ownDevice.get())
    , node(pNode)
{
    device->setTitle(deviceTitle);
    device->setLabel(QStringLiteral("Stage"));
    // An empty card title puts the node straight under the device, with no card between them.
    if (cardTitle.isEmpty()) {
        device->addChild(pNode);
    } else {
        auto* pCard = new HComposite;
        pCard->setTitle(cardTitle);
        device->addChild(pCard);
        pCard->addChild(pNode);
    }
    bindControl();
}

// ownDevice stays null, so the caller keeps the device; it only gains the node as a new child.
MeterChannel::MeterChannel(HChassis* pDevice, HNode* pNode)
    : device(pDevice)
    , node(pNode)
{
    pDevice->addChild(pNode);
    bindControl();
}

void MeterChannel::bindControl()
{
    control.setName(QStringLiteral("Meter 1"));
    control.setChassis(node);
    transform.setNode(node);
    // The transform holds a pointer to the control's attributes, so the control must outlive the
    // transform; both are members of this struct.
    transform.setAttributes(&control.attributes());
}

MeterChannel::~MeterChannel() = default;

void MeterChannel::bind(WWidget* pWidget, PProtocol* pProtocol)
{
    pWidget->setTransform(&transform);
    pWidget->setAttributes(&control.attributes());
    pWidget->setProtocol(pProtocol);
    // The value is pulled only after the transform, attributes and protocol are all set.
    pWidget->updateValue();
}

HNode* audioCard(int n, bool output)
{
    auto* pCard = new HAudioIO(output ? QStringLiteral("Analog Out") : QStringLiteral("Analog In"),
                               output ? HAudioIO::Output : HAudioIO::Input);
    pCard->setTitle((output ? QStringLiteral("Output ") : QStringLiteral("Input ")) + QString::number(n));
    pCard->setLabel((output ? QStringLiteral("Analog Out ") : QStringLiteral("Analog In ")) + QString::number(n));
    // Port indexes count from zero, so card 1 gets index 0.
    pCard->setPortIndex(n - 1);
    return pCard;
}

} // namespace sra::test
