// sra-mvtgen: writes a generated device design of a chosen number of nodes.
#include "UDesignGenerator.h"

#include <QCoreApplication>
#include <QTextStream>

// Exactly two arguments are required; any other count leaves ok false, and a count that is not a
// number or is below one is refused the same way, printing the usage and exiting with status 2.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QTextStream err(stderr);
    bool ok = false;
    const int nodes = arguments.size() == 3 ? arguments.at(1).toInt(&ok) : 0;
    if (!ok || nodes < 1) {
        err << "usage: sra-mvtgen <nodes> <design.mvt>\n";
        return 2;
    }
    if (!UDesignGenerator::write(arguments.at(2), nodes)) {
        err << "cannot write " << arguments.at(2) << "\n";
        return 1;
    }
    // The counts are recomputed from the same node count and the default spread shape, so the
    // summary describes the design just written.
    const UDesignGenerator::Counts counts = UDesignGenerator::countsFor(nodes);
    QTextStream(stdout) << counts.devices << " devices, " << counts.cards << " cards, " << counts.blocks
                        << " blocks, " << counts.groups << " groups, " << counts.parameterSets
                        << " parameter sets, " << counts.panelLists << " panel lists\n";
    return 0;
}
