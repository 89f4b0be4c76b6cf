#ifndef UPANELGENERATOR_H
#define UPANELGENERATOR_H

#include <QString>

class QIODevice;

// Writes a panel file (.cpf) of a chosen number of controls, each bound to
// its own block of a generated design (UDesignGenerator, spread shape), for
// benchmarks and load tests: scenes of ten pages, eight controls a page, a
// fader with its label for a gain or tone block, a drop list for a
// selector and a button for the rest.
class UPanelGenerator
{
public:
    static constexpr int controlsPerPage = 8;
    static constexpr int pagesPerScene = 10;

    // The smallest generated design with a block for every control.
    static int designNodesFor(int controls);
    // The panel bound to the design of designNodes nodes; when the design
    // has fewer blocks than controls, controls share blocks in turn.
    static void write(QIODevice& device, int controls, int designNodes);
    static bool write(const QString& path, int controls, int designNodes);
};

#endif // UPANELGENERATOR_H
