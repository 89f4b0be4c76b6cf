#ifndef METERCHANNEL_H
#define METERCHANNEL_H

#include "CControl.h"
#include "DesignProperty.h"
#include "HChassis.h"
#include "TStrV.h"

#include <QString>

#include <memory>

class HNode;
class PProtocol;
class WWidget;

namespace sra::test {

// A device channel a meter or a level control binds to: a device (a
// processor, or a GWX amplifier when its title says so) holding the channel's
// node, a control bound to that node and the control's transform. The
// device owns the node.
struct MeterChannel
{
    // The node goes under the device, or under a card of the device when the
    // card title is not empty.
    MeterChannel(const QString& deviceTitle, HNode* pNode, const QString& cardTitle = QString());
    // Another channel of the same device.
    MeterChannel(HChassis* pDevice, HNode* pNode);
    ~MeterChannel();

    // Binds the widget as a control does: transform, attributes, protocol,
    // then updateValue.
    void bind(WWidget* pWidget, PProtocol* pProtocol);

    // Null for another channel of a device.
    std::unique_ptr<HChassis> ownDevice;
    HChassis* device = nullptr;
    HNode* node = nullptr;
    CControl control;
    TStrV transform;

private:
    void bindControl();
};

// An output card node ("Output <n>", labelled "Analog Out <n>") at I/O index
// n - 1; an input card when not output.
HNode* audioCard(int n, bool output = true);

} // namespace sra::test

#endif // METERCHANNEL_H
