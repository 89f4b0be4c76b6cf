/*
 * Writes a panel XML document of a given number of controls through QXmlStreamWriter, binding each
 * control to a block of the design generated at a given node count. PanelWriter reads the design's
 * block list once when it is built. Its write() then emits the version and canvas and groups pages
 * into scenes: a Scene opens at every pagesPerScene-th page and closes after the last page of its
 * group or after the final page. Each page holds a Frame bounds control and up to controlsPerPage
 * controls on a four-column grid. The path overload writes through QSaveFile, so the file at the
 * path changes only on commit.
 */
#include "UPanelGenerator.h"

#include "UDesignGenerator.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

namespace {

// A page is 190 by 340 units: two rows of four controls.
constexpr int pageWidth = 190;
constexpr int pageHeight = 340;
constexpr int columns = 4;
constexpr int cellWidth = 45;
constexpr int cellHeight = 160;

// The panel control type, the widget element name and the transform text written for one kind of
// block.
struct Kind
{
    const char* controlType;
    const char* widget;
    const char* transform;
};

// Gain and Tone EQ blocks become sliders and Selector blocks drop lists; any other title, an empty
// one included, becomes a button.
Kind kindOf(const QString& blockTitle)
{
    if (blockTitle == QLatin1String("Gain") || blockTitle == QLatin1String("Tone EQ"))
        return { "Slider", "slider", "strV" };
    if (blockTitle == QLatin1String("Selector"))
        return { "DropList", "droplist", "idx8" };
    return { "Button", "button", "bin8" };
}

class PanelWriter
{
public:
    // The block list is taken once here from the default spread shape, so every control of the
    // panel indexes the same list.
    PanelWriter(QIODevice& device, int controls, int designNodes)
        : m_xml(&device)
        , m_controls(controls)
        , m_blocks(UDesignGenerator::blocks(designNodes))
    {
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(1);
    }

    void write()
    {
        m_xml.writeStartDocument();
        m_xml.writeStartElement("Panel");
        m_xml.writeStartElement("Version");
        m_xml.writeTextElement("fileVersion", "3.1");
        m_xml.writeEndElement();
        writeCanvas();
        m_xml.writeStartElement("Scenes");
        // Rounds up: 17 controls at 8 a page give (17 + 7) / 8 = 3 pages, the last holding one
        // control.
        const int pages = (m_controls + UPanelGenerator::controlsPerPage - 1) / UPanelGenerator::controlsPerPage;
        for (int page = 0; page < pages; ++page) {
            // With 10 pages a scene, pages 0, 10 and 20 open scenes 1, 2 and 3.
            if (page % UPanelGenerator::pagesPerScene == 0)
                startScene(page / UPanelGenerator::pagesPerScene);
            writePage(page);
            // Fires at pages 9, 19 and so on, or at the final page, so a partly filled last scene
            // is still closed.
            if (page % UPanelGenerator::pagesPerScene == UPanelGenerator::pagesPerScene - 1 || page == pages - 1)
                endScene();
        }
        // Closes Scenes and then the outer Panel element.
        m_xml.writeEndElement();
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
    }

private:
    void writeCanvas()
    {
        m_xml.writeStartElement("Canvas");
        m_xml.writeStartElement("Property");
        m_xml.writeAttribute("name", "attributes");
        m_xml.writeTextElement("size", "6");
        m_xml.writeTextElement("aspect", "1.7778");
        m_xml.writeTextElement("orientation", "1");
        m_xml.writeTextElement("multiplyScaleFactor", "1");
        m_xml.writeEndElement();
        m_xml.writeEndElement();
    }

    void startScene(int scene)
    {
        m_xml.writeStartElement("Scene");
        m_xml.writeAttribute("name", QStringLiteral("Scene %1").arg(scene + 1));
        m_xml.writeStartElement("Panels");
    }

    void endScene()
    {
        m_xml.writeEndElement();
        m_xml.writeEndElement();
    }

    // Slots restart at 0 on every page, so the grid position depends only on the control's place
    // within its page.
    void writePage(int page)
    {
        m_xml.writeStartElement("Panel");
        m_xml.writeAttribute("name", QStringLiteral("Page %1").arg(page + 1));
        m_xml.writeAttribute("type", "complete");
        m_xml.writeStartElement("Controls");
        writeBounds();
        const int first = page * UPanelGenerator::controlsPerPage;
        // The bound on m_controls cuts the last page short when the count is not a multiple of the
        // page size.
        for (int i = first; i < m_controls && i < first + UPanelGenerator::controlsPerPage; ++i)
            writeControl(i, i - first);
        m_xml.writeEndElement();
        m_xml.writeEndElement();
    }

    // A zero id or link and an empty title are left out of the element, so the page bounds carry
    // only their geometry.
    void writeWidget(const char* type, int x, int y, int width, int height, int id = 0, int link = 0,
                     const QString& title = QString())
    {
        m_xml.writeStartElement(type);
        if (id)
            m_xml.writeTextElement("id", QString::number(id));
        if (link)
            m_xml.writeTextElement("link", QString::number(link));
        // A label shows its "text"; the other widgets take the shared "title".
        if (!title.isEmpty())
            m_xml.writeTextElement(qstrcmp(type, "label") == 0 ? "text" : "title", title);
        m_xml.writeTextElement("x", QString::number(x));
        m_xml.writeTextElement("y", QString::number(y));
        m_xml.writeTextElement("width", QString::number(width));
        m_xml.writeTextElement("height", QString::number(height));
        m_xml.writeEndElement();
    }

    void startWidgets()
    {
        m_xml.writeStartElement("Property");
        m_xml.writeAttribute("name", "widget");
    }

    void writeBounds()
    {
        m_xml.writeStartElement("Control");
        m_xml.writeAttribute("name", "Page");
        m_xml.writeAttribute("type", "Frame");
        startWidgets();
        writeWidget("bounds", 0, 0, pageWidth, pageHeight);
        m_xml.writeEndElement();
        m_xml.writeEndElement();
    }

    void writeControl(int index, int slot)
    {
        // Controls cycle through the blocks: with 5 blocks, control index 7 takes block 7 % 5 = 2.
        // An empty list falls back to an unlabelled Gain block on Device 1, which also keeps the
        // modulo from dividing by zero.
        const UDesignGenerator::Block block =
            m_blocks.isEmpty() ? UDesignGenerator::Block { QStringLiteral("Device 1"), QString(), QStringLiteral("Gain") }
                               : m_blocks.at(index % m_blocks.size());
        const Kind kind = kindOf(block.title);
        const QString name = QStringLiteral("Control %1").arg(index + 1);
        m_xml.writeStartElement("Control");
        m_xml.writeAttribute("name", name);
        m_xml.writeAttribute("type", kind.controlType);
        m_xml.writeTextElement("block", block.label);
        m_xml.writeTextElement("connection", block.device);
        writeAttributes(kind);
        startWidgets();
        // Slot 5 lands in column 1 and row 1: x = 2 + 1 * 47 = 49 and y = 10 + 1 * 165 = 175. A
        // slider there ends with its label at 175 + 138 + 20 = 333, inside the 340-unit page.
        const int x = 2 + (slot % columns) * (cellWidth + 2);
        const int y = 10 + (slot / columns) * (cellHeight + 5);
        if (QLatin1String(kind.widget) == QLatin1String("slider")) {
            // The slider takes id 1 and is 25 units shorter than the cell to leave room for its
            // label. The label takes id 2, links to id 1 and shows the control's name.
            writeWidget("slider", x, y, cellWidth, cellHeight - 25, 1);
            writeWidget("label", x, y + cellHeight - 22, cellWidth, 20, 2, 1, name);
        } else {
            writeWidget(kind.widget, x, y, cellWidth, 40, 0, 0, name);
        }
        // Closes the widget Property and then the Control.
        m_xml.writeEndElement();
        m_xml.writeEndElement();
    }

    void writeAttributes(const Kind& kind)
    {
        m_xml.writeStartElement("Property");
        m_xml.writeAttribute("name", "attributes");
        m_xml.writeStartElement("range");
        m_xml.writeTextElement("index1", "1");
        m_xml.writeTextElement("struct", "0");
        m_xml.writeTextElement("transform", kind.transform);
        // Only sliders get a scale, fixed at -60 to 10.
        if (QLatin1String(kind.controlType) == QLatin1String("Slider")) {
            m_xml.writeTextElement("minimum", "-60");
            m_xml.writeTextElement("maximum", "10");
        }
        m_xml.writeEndElement();
        m_xml.writeEndElement();
    }

    QXmlStreamWriter m_xml;
    int m_controls;
    QList<UDesignGenerator::Block> m_blocks;
};

} // namespace

// Starts at the control count and, while the design falls short of blocks, grows by half the
// shortfall, at least one node a step. It returns the first node count reached whose design has at
// least as many blocks as controls.
int UPanelGenerator::designNodesFor(int controls)
{
    int nodes = std::max(1, controls);
    while (UDesignGenerator::countsFor(nodes).blocks < controls)
        nodes += std::max(1, (controls - UDesignGenerator::countsFor(nodes).blocks) / 2);
    return nodes;
}

void UPanelGenerator::write(QIODevice& device, int controls, int designNodes)
{
    // A negative control count is clamped to zero, which writes a panel with an empty Scenes
    // element.
    PanelWriter(device, std::max(0, controls), designNodes).write();
}

bool UPanelGenerator::write(const QString& path, int controls, int designNodes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    write(file, controls, designNodes);
    // The result is the commit's, so a failed commit reports false even after the writing itself
    // went through.
    return file.commit();
}
