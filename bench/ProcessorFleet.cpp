/*
 * Builds the two XML documents of a benchmark package as byte strings and packs them into one
 * archive. The design has one device node per port, each followed by its gain nodes. The panel has
 * one page per device, whose sliders name those same gains through faderLabel and connect to the
 * device label "DSP n". Devices and faders are counted from zero and printed from one.
 */
#include "ProcessorFleet.h"

#include "TestEnvironment.h"
#include "UArchiveWriter.h"

QByteArray ProcessorFleet::faderLabel(int device, int fader)
{
    // Device 0, fader 2 gives "DSP 1 Level 3".
    return "DSP " + QByteArray::number(device + 1) + " Level " + QByteArray::number(fader + 1);
}

QList<QByteArray> ProcessorFleet::gainAddresses(const QByteArray& label)
{
    // The two addresses differ only in their last index, 1 and 2, after the quoted label.
    return { "GA\"" + label + "\">1", "GA\"" + label + "\">2" };
}

QByteArray ProcessorFleet::design(const QList<quint16>& ports) const
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project version=\"4.2\">\n<Nodes>\n";
    // Node ids run on across all devices: with 3 faders, device 0 takes ids 1 to 4 and device 1
    // starts at 5.
    int nodeId = 1;
    for (int device = 0; device < ports.size(); ++device) {
        xml += "<Node className=\"Tarvik.Atelier.Nodes.Devices.LUM\" typeNumber=\"0\" portIndex=\"0\">"
               "<Property name=\"title\" value=\"LUM-3570 (RTC)\"/><Property name=\"label\" value=\"DSP "
            + QByteArray::number(device + 1) + "\"/><Property name=\"nodeID\" value=\"" + QByteArray::number(nodeId++)
            + "\"/><Property name=\"deviceType\" value=\"LUM-3570\"/>"
              "<Property name=\"isMainLUM\" value=\"True\"/><Property name=\"ipAddress\" value=\"127.0.0.1\"/>"
              "<Property name=\"serialPortNumber\" value=\""
            + QByteArray::number(ports.at(device)) + "\"/></Node>\n";
        for (int fader = 0; fader < m_faders; ++fader) {
            xml += "<Node className=\"Tarvik.Atelier.Nodes.Gain\" typeNumber=\"0\">"
                   "<Property name=\"title\" value=\"Gain\"/><Property name=\"label\" value=\""
                + faderLabel(device, fader) + "\"/><Property name=\"nodeID\" value=\"" + QByteArray::number(nodeId++)
                + "\"/><Property name=\"level\" max=\"10\" min=\"-60\"/></Node>\n";
        }
    }
    // The closing tags are added once, after all devices; with no ports the design holds an empty
    // Nodes element.
    return xml + "</Nodes>\n</Project>\n";
}

// One page per processor with its faders, five to a row, in one scene.
QByteArray ProcessorFleet::panel(int devices) const
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Panel><Version><fileVersion>3.1</fileVersion>"
                     "</Version><Canvas><Property name=\"attributes\"><size>6</size><aspect>1.7778</aspect>"
                     "<orientation>1</orientation><multiplyScaleFactor>1</multiplyScaleFactor></Property></Canvas>"
                     "<Scenes><Scene name=\"Fleet\"><Panels>\n";
    for (int device = 0; device < devices; ++device) {
        // The 190 by 340 frame takes two full rows of sliders: the second row ends at y = 175 +
        // 150 = 325.
        xml += "<Panel name=\"DSP " + QByteArray::number(device + 1) + "\" type=\"complete\"><Controls>"
               "<Control name=\"Page\" type=\"Frame\"><Property name=\"widget\"><bounds><x>0</x><y>0</y>"
               "<width>190</width><height>340</height></bounds></Property></Control>\n";
        for (int fader = 0; fader < m_faders; ++fader) {
            // Five sliders to a row, 37 apart, with rows 165 apart: fader 7 lands at x = 2 + 2 *
            // 37 = 76, y = 10 + 165 = 175.
            const QByteArray x = QByteArray::number(2 + (fader % 5) * 37);
            const QByteArray y = QByteArray::number(10 + (fader / 5) * 165);
            xml += "<Control name=\"" + faderLabel(device, fader) + "\" type=\"Slider\"><block>"
                + faderLabel(device, fader) + "</block><connection>DSP " + QByteArray::number(device + 1)
                + "</connection><Property name=\"attributes\"><range><index1>1</index1><struct>0</struct>"
                  "<transform>strV</transform><minimum>-60</minimum><maximum>10</maximum></range></Property>"
                  "<Property name=\"widget\"><slider><x>"
                + x + "</x><y>" + y + "</y><width>35</width><height>150</height></slider></Property></Control>\n";
        }
        xml += "</Controls></Panel>\n";
    }
    return xml + "</Panels></Scene></Scenes></Panel>\n";
}

QString ProcessorFleet::writePackage(const QString& name, const QByteArray& panel, const QByteArray& design)
{
    UArchiveWriter writer;
    writer.addMember(QStringLiteral("/Bench.cpf"), panel);
    writer.addMember(QStringLiteral("/Bench.mvt"), design);
    // A failed write ends the process through qFatal, so a caller only ever gets back a path that
    // was written.
    const QString path = sra::test::TestEnvironment::current()->workFolder() + QLatin1Char('/') + name;
    if (!writer.write(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}
