#ifndef WDEVICELOOKUP_H
#define WDEVICELOOKUP_H

class GwxModelRepository;
class HChassis;
class HNode;
class TTransform;

// Finds the device behind a widget for the meters and the GWX amplifiers:
// the transform's design node, the device that node belongs to, and the
// meters' view of a node. It holds nothing; a missing piece is warned about
// and read as none.
class WDeviceLookup
{
public:
    // The transform's node; null without a transform or a node.
    static HNode* transformNode(const TTransform* pTransform);
    // The device pNode belongs to; null without a node.
    static HChassis* chassisOf(HNode* pNode);
    // The node's I/O index; -1 without a node.
    static int meterNodeIndex(HNode* pNode);
    // Whether pNode is an input or an output card; a block is neither.
    static bool isMeterInput(HNode* pNode);
    static bool isMeterOutput(HNode* pNode);
    // The meter feed of a GWX device; null without a chassis.
    static GwxModelRepository* gwxModelRepository(HChassis* pChassis);

private:
    // The direction of an I/O card; 0 for a node that is none.
    static int meterDirection(HNode* pNode);
};

#endif // WDEVICELOOKUP_H
