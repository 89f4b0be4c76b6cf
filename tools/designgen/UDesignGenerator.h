#ifndef UDESIGNGENERATOR_H
#define UDESIGNGENERATOR_H

#include <QList>
#include <QString>

class QIODevice;

// Writes a valid device design (.mvt) of a chosen number of nodes, for
// benchmarks and load tests: devices with I/O cards and blocks, then control
// groups, parameter sets and panel lists, every one of them named by an
// assignment so that a read keeps them all. The first device is the main
// processor; every device has a loopback address and nothing in the design
// makes the reader touch the user's settings.
class UDesignGenerator
{
public:
    // How the nodes are spread: over devices, cards, blocks, groups,
    // parameter sets and panel lists as in a real design; all in one device
    // of that many blocks; or all but two in parameter sets that one panel
    // list names every one of.
    enum class Shape { Spread, OneDevice, PanelTargets };

    // How the nodes of a design are made up; their sum is the size asked.
    struct Counts
    {
        int devices = 0;
        int cards = 0;
        int blocks = 0;
        int groups = 0;
        int parameterSets = 0;
        int panelLists = 0;
        int targetsPerPanelList = 0;

        int total() const { return devices + cards + blocks + groups + parameterSets + panelLists; }
    };

    // A block of a generated design as a panel names it: its device's
    // label, its own label and its title (the kind of block).
    struct Block
    {
        QString device;
        QString label;
        QString title;
    };

    // At least one node: the main device.
    static Counts countsFor(int nodes, Shape shape = Shape::Spread);
    // The blocks the design of that size has, device by device.
    static QList<Block> blocks(int nodes, Shape shape = Shape::Spread);
    static bool write(const QString& path, int nodes, Shape shape = Shape::Spread);
    static void write(QIODevice& device, int nodes, Shape shape = Shape::Spread);
    // Blocks in the reverse order, the rest as write() has it: the same
    // design, read again, reorders its device.
    static void writeReversed(QIODevice& device, int nodes, Shape shape = Shape::Spread);
};

#endif // UDESIGNGENERATOR_H
