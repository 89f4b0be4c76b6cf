/*
 * Generates a synthetic project design as XML with a requested number of nodes, at least one.
 * countsFor splits that number into devices, cards, blocks, groups, parameter sets and panel lists
 * whose total is the number asked for. DesignWriter writes the sections in a fixed order, giving
 * each node and definition the next id from one counter. blocks recomputes the same ids without
 * writing, so a caller knows every block's label and title in advance. writeReversed writes each
 * device's blocks in the opposite order but keeps every id, label and assignment.
 */
#include "UDesignGenerator.h"

#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

// Nodes per device, a device included, as a mid-sized processor has them.
constexpr int NodesPerDevice = 40;
// Panel-list targets in the default shape; each target is a parameter set id.
constexpr int TargetsPerPanelList = 6;

struct DeviceModel
{
    const char* title;
    const char* deviceType;
};

// Models from the chassis lists, so that every device is kept.
const DeviceModel OtherModels[] = {
    { "LUM-530", "LUM-530" }, { "LUM-2960", "LUM-2960" },   { "LUM-7300", "LUM-7300" },
    { "TQ3700N", "TQ3700N" }, { "GWX5307D", "GWX5307D" }, { "LUM-3570A", "LUM-3570A" },
};

// Share i of n equal parts of total, the first parts one larger.
int share(int total, int parts, int i)
{
    // The first total % parts parts get one extra, so share(10, 3, i) is 4, 3, 3 for i = 0, 1, 2
    // and the parts add up to total. Callers pass the device count as parts, which countsFor keeps
    // at least 1.
    return total / parts + (i < total % parts ? 1 : 0);
}

QString deviceLabel(int i)
{
    return QStringLiteral("Device %1").arg(i + 1);
}

// The label of the block with that node id.
QString blockLabel(int nodeId)
{
    return QStringLiteral("Block %1").arg(nodeId);
}

// The title of block b of a device, as writeBlock gives it.
const char* blockTitle(int b)
{
    static const char* const titles[] = { "Gain", "Selector", "Tone EQ", "AMM 8", "Gain" };
    // Indexed by b % 5 like writeBlock's kind: kinds 0 and 4 are both Gain, 1 Selector, 2 Tone EQ
    // and 3 AMM 8.
    return titles[b % 5];
}

// Writes one design in a single pass. m_nodeId is the counter behind every nodeID, and writeNodes
// fills m_blockIds for writeAssignments to read later.
class DesignWriter
{
public:
    DesignWriter(QIODevice& device, const UDesignGenerator::Counts& counts, bool reversedBlocks)
        : m_xml(&device)
        , m_counts(counts)
        , m_reversedBlocks(reversedBlocks)
    {
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(1);
    }

    // writeNodes must run before writeAssignments, which reads the block ids it gathers. The
    // definition sections take ids after the last block.
    void write()
    {
        m_xml.writeStartDocument();
        m_xml.writeStartElement("Project");
        m_xml.writeAttribute("version", "4.2");
        writeProjectInfo();
        writeNodes();
        writeGroups();
        writeParameterSets();
        writePanelLists();
        writeAssignments();
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
    }

private:
    void property(const QString& name, const QString& value)
    {
        m_xml.writeEmptyElement("Property");
        m_xml.writeAttribute("name", name);
        m_xml.writeAttribute("value", value);
    }

    void range(const QString& name, const QString& max, const QString& min)
    {
        m_xml.writeEmptyElement("Property");
        m_xml.writeAttribute("name", name);
        m_xml.writeAttribute("max", max);
        m_xml.writeAttribute("min", min);
    }

    void startNode(const QString& className, const QString& cardType = QString(), int portIndex = 0)
    {
        m_xml.writeStartElement("Node");
        m_xml.writeAttribute("className", "Tarvik.Atelier.Nodes." + className);
        if (!cardType.isEmpty())
            m_xml.writeAttribute("cardType", cardType);
        m_xml.writeAttribute("typeNumber", "0");
        m_xml.writeAttribute("portIndex", QString::number(portIndex));
        // Every id comes from here or from startDefinition, so ids run 1, 2, 3 in writing order,
        // except where writeNodes sets the counter for a block.
        property("nodeID", QString::number(++m_nodeId));
    }

    void writeProjectInfo()
    {
        m_xml.writeStartElement("ProjectInfo");
        m_xml.writeEmptyElement("Facility");
        m_xml.writeAttribute("name", "Generated Venue");
        m_xml.writeEmptyElement("Engineer");
        m_xml.writeAttribute("name", "Generator");
        m_xml.writeAttribute("email", "design@example.com");
        m_xml.writeAttribute("tel", "555-0100");
        m_xml.writeEndElement();
    }

    void writeNodes()
    {
        m_xml.writeStartElement("Nodes");
        for (int i = 0; i < m_counts.devices; ++i) {
            writeDevice(i);
            // Each device is followed by its share of cards and blocks; 184 cards over 23 devices
            // gives each device 8.
            const int cards = share(m_counts.cards, m_counts.devices, i);
            for (int c = 0; c < cards; ++c)
                writeCard(c);
            const int blocks = share(m_counts.blocks, m_counts.devices, i);
            const int firstId = m_nodeId;
            for (int b = 0; b < blocks; ++b) {
                // Block n always gets id firstId + n + 1, whatever order it is written in. The
                // counter is set to firstId + n, and startNode adds one.
                const int n = m_reversedBlocks ? blocks - 1 - b : b;
                m_nodeId = firstId + n;
                writeBlock(n);
            }
            // Leaves the counter past this device's last block id, as a forward pass would, so the
            // next device's ids don't depend on the order.
            m_nodeId = firstId + blocks;
        }
        // Sorting gives writeAssignments the same list whether the blocks were written forward or
        // reversed.
        std::sort(m_blockIds.begin(), m_blockIds.end());
        m_xml.writeEndElement();
    }

    void writeDevice(int i)
    {
        const bool main = i == 0;
        // Device 0 is the main one. The rest cycle through the six other models, so device 7 gets
        // the first model again.
        const DeviceModel model = main ? DeviceModel{ "LUM-3570 (RTC)", "LUM-3570" }
                                       : OtherModels[(i - 1) % std::size(OtherModels)];
        startNode("Devices.LUM");
        property("title", QString::fromLatin1(model.title));
        property("label", deviceLabel(i));
        property("deviceType", QString::fromLatin1(model.deviceType));
        if (main)
            property("isMainLUM", "True");
        // The last octet runs from 2 to 251, so devices 250 apart share an address: devices 1 and
        // 251 both get 127.0.0.3.
        property("ipAddress", QStringLiteral("127.0.0.%1").arg(2 + i % 250));
        property("serialPortNumber", "10055");
        m_xml.writeEndElement();
    }

    void writeCard(int c)
    {
        // Cards cycle by position: analog input, analog input, analog output, Dante. Analog cards
        // use that position as their port index; Dante cards get port 0.
        const int kind = c % 4;
        if (kind == 3) {
            startNode("DanteRx", "Dante");
            property("title", QStringLiteral("Dante In %1").arg(c + 1));
            property("label", QStringLiteral("Network %1").arg(c + 1));
            for (int ch = 1; ch <= 4; ++ch) {
                property(QStringLiteral("label%1").arg(ch), QStringLiteral("Net %1").arg(ch));
                property(QStringLiteral("cardPin%1").arg(ch), QString::number(ch + 3));
            }
        } else {
            const bool input = kind != 2;
            startNode(input ? "Input" : "Output", "Analog", c);
            property("title", QStringLiteral("%1 %2").arg(input ? "Input" : "Output").arg(c + 1));
            property("label", QStringLiteral("%1 Channel %2").arg(input ? "Mic" : "Zone").arg(c + 1));
        }
        m_xml.writeEndElement();
    }

    // Block b of a device; its node id and label follow from its number,
    // wherever the block is written.
    void writeBlock(int b)
    {
        const int kind = b % 5;
        // The label names the id startNode is about to give: with the counter at 13 the block gets
        // id 14 and the label Block 14.
        const QString label = blockLabel(m_nodeId + 1);
        if (kind == 1) {
            startNode("Selector");
            property("title", blockTitle(b));
            property("label", label);
            property("leftLabelList", "Mic 1,Mic 2,Line,BGM 1,BGM 2");
            property("inputCount", "3");
            property("bgmCount", "2");
        } else if (kind == 2) {
            startNode("ToneEQ");
            property("title", blockTitle(b));
            property("label", label);
            range("low", "12", "-12");
            range("mid", "12", "-12");
            range("high", "12", "-12");
        } else if (kind == 3) {
            startNode("AMM");
            property("title", blockTitle(b));
            property("label", label);
            property("channelCount", "8");
            for (int ch = 1; ch <= 4; ++ch)
                property(QStringLiteral("inputLabel%1").arg(ch), QStringLiteral("Seat %1").arg(ch));
        } else {
            startNode("Gain");
            property("title", blockTitle(b));
            property("label", label);
            property("inLchName1", "Left");
            property("inLchName2", "Right");
            range("level", "10", "-60");
        }
        m_blockIds << m_nodeId;
        m_xml.writeEndElement();
    }

    // A group, parameter set or panel list; its element is left open.
    void startDefinition(const char* element, const QString& id, const QString& title, const QString& label)
    {
        m_xml.writeStartElement(element);
        m_xml.writeAttribute("id", id);
        property("title", title);
        property("label", label);
        // Definitions take node ids too, after all blocks, which is why countsFor counts them
        // among the nodes.
        property("nodeID", QString::number(++m_nodeId));
    }

    void writeGroups()
    {
        static const char* const types[] = { "Level", "Mute", "Level + Mute", "Selector" };
        m_xml.writeStartElement("Groups");
        for (int g = 0; g < m_counts.groups; ++g) {
            startDefinition("Group", QStringLiteral("G%1").arg(g + 1), "Group", QStringLiteral("Group %1").arg(g + 1));
            // Every fourth group (g % 4 == 3) is a Selector group; writeAssignments picks the same
            // groups by the same test.
            property("groupType", types[g % std::size(types)]);
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
    }

    void writeParameterSets()
    {
        m_xml.writeStartElement("ParameterSets");
        for (int p = 0; p < m_counts.parameterSets; ++p) {
            startDefinition("ParameterSet", QString::number(p + 1), QStringLiteral("Scene %1").arg(p + 1),
                            QStringLiteral("Preset %1").arg(p + 1));
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
    }

    void writePanelLists()
    {
        m_xml.writeStartElement("ParameterSetLists");
        for (int l = 0; l < m_counts.panelLists; ++l) {
            startDefinition("PanelList", QStringLiteral("L%1").arg(l + 1), "Panels",
                            QStringLiteral("Panel List %1").arg(l + 1));
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
    }

    // Wraps around the sorted ids, so any n is accepted. With no blocks, every target is 0.
    int blockId(int n) const { return m_blockIds.isEmpty() ? 0 : m_blockIds.at(n % m_blockIds.size()); }

    void writeAssignments()
    {
        for (int g = 0; g < m_counts.groups; ++g) {
            m_xml.writeStartElement("Assignment");
            m_xml.writeEmptyElement("Group");
            m_xml.writeAttribute("id", QStringLiteral("G%1").arg(g + 1));
            // Selector groups set three names on one block. The other groups set level 0 on three
            // consecutive blocks; group 2 uses entries 6, 7 and 8 of the sorted list.
            const bool selector = g % 4 == 3;
            for (int a = 0; a < 3; ++a) {
                m_xml.writeEmptyElement("Assign");
                m_xml.writeAttribute("targetID", QString::number(blockId(selector ? g : g * 3 + a)));
                m_xml.writeAttribute("targetProp", selector ? QStringLiteral("name%1").arg(a + 1)
                                                            : QStringLiteral("level"));
                m_xml.writeAttribute("targetValue", selector ? QStringLiteral("Choice %1").arg(a + 1)
                                                             : QStringLiteral("0"));
            }
            m_xml.writeEndElement();
        }
        for (int p = 0; p < m_counts.parameterSets; ++p) {
            m_xml.writeStartElement("Assignment");
            m_xml.writeEmptyElement("ParameterSet");
            m_xml.writeAttribute("id", QString::number(p + 1));
            m_xml.writeEndElement();
        }
        for (int l = 0; l < m_counts.panelLists; ++l) {
            m_xml.writeStartElement("Assignment");
            m_xml.writeStartElement("PanelList");
            m_xml.writeAttribute("id", QStringLiteral("L%1").arg(l + 1));
            // Targets cycle through parameter set ids 1 to parameterSets: with 6 targets and 10
            // sets, list l = 1 gets 7, 8, 9, 10, 1, 2. The parameterSets test keeps the modulo
            // from dividing by zero.
            for (int t = 0; t < m_counts.targetsPerPanelList && m_counts.parameterSets > 0; ++t) {
                m_xml.writeEmptyElement("Assign");
                m_xml.writeAttribute("targetID",
                                     QString::number((l * m_counts.targetsPerPanelList + t) % m_counts.parameterSets + 1));
            }
            m_xml.writeEndElement();
            m_xml.writeEndElement();
        }
    }

    QXmlStreamWriter m_xml;
    UDesignGenerator::Counts m_counts;
    bool m_reversedBlocks = false;
    int m_nodeId = 0;
    QList<int> m_blockIds;
};

} // namespace

UDesignGenerator::Counts UDesignGenerator::countsFor(int nodes, Shape shape)
{
    Counts counts;
    nodes = std::max(1, nodes);
    if (shape == Shape::OneDevice) {
        counts.devices = 1;
        // One device and nothing else but blocks, so the total is nodes.
        counts.blocks = nodes - 1;
        return counts;
    }
    // One device and one panel list whose targets are each parameter set once. Node counts of 2 or
    // less fall through to the default shape.
    if (shape == Shape::PanelTargets && nodes > 2) {
        counts.devices = 1;
        counts.panelLists = 1;
        counts.parameterSets = nodes - 2;
        counts.targetsPerPanelList = counts.parameterSets;
        return counts;
    }
    counts.targetsPerPanelList = TargetsPerPanelList;
    // Groups and parameter sets grow with the design; a design has a few
    // panel lists, as it has a few panels.
    counts.groups = nodes / 25;
    counts.parameterSets = nodes / 100;
    counts.panelLists = std::min(4, nodes / 250);
    // The counts below sum to nodes. For 1000 nodes: 40 groups, 10 parameter sets and 4 panel
    // lists leave 946, which become 23 devices, 184 cards and 739 blocks.
    const int rest = nodes - counts.groups - counts.parameterSets - counts.panelLists;
    // At least one device, so share never divides by zero.
    counts.devices = std::max(1, rest / NodesPerDevice);
    const int content = rest - counts.devices;
    counts.cards = content / 5;
    counts.blocks = content - counts.cards;
    return counts;
}

QList<UDesignGenerator::Block> UDesignGenerator::blocks(int nodes, Shape shape)
{
    // The node ids as the writer hands them out: a device, its cards, then
    // its blocks.
    const Counts counts = countsFor(nodes, shape);
    QList<Block> list;
    list.reserve(counts.blocks);
    int nodeId = 0;
    for (int i = 0; i < counts.devices; ++i) {
        // Skips the ids of the device and its cards, as writeNodes hands them out.
        nodeId += 1 + share(counts.cards, counts.devices, i);
        const int deviceBlocks = share(counts.blocks, counts.devices, i);
        for (int b = 0; b < deviceBlocks; ++b)
            list.append({ deviceLabel(i), blockLabel(++nodeId), QString::fromLatin1(blockTitle(b)) });
    }
    return list;
}

bool UDesignGenerator::write(const QString& path, int nodes, Shape shape)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    write(file, nodes, shape);
    // commit returns false, leaving the target as it was, if anything failed while writing.
    return file.commit();
}

void UDesignGenerator::write(QIODevice& device, int nodes, Shape shape)
{
    DesignWriter(device, countsFor(nodes, shape), false).write();
}

void UDesignGenerator::writeReversed(QIODevice& device, int nodes, Shape shape)
{
    // Same counts and ids as write; only the order of blocks inside each device differs.
    DesignWriter(device, countsFor(nodes, shape), true).write();
}
