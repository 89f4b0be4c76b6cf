// sra-cpfgen: writes a generated panel file of a chosen number of controls
// and the generated design it is bound to.
#include "UDesignGenerator.h"
#include "UPanelGenerator.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QTextStream err(stderr);
    bool ok = false;
    const int controls = arguments.size() == 4 ? arguments.at(1).toInt(&ok) : 0;
    if (!ok || controls < 1) {
        err << "usage: sra-cpfgen <controls> <panel.cpf> <design.mvt>\n";
        return 2;
    }
    const int nodes = UPanelGenerator::designNodesFor(controls);
    if (!UPanelGenerator::write(arguments.at(2), controls, nodes)) {
        err << "cannot write " << arguments.at(2) << "\n";
        return 1;
    }
    if (!UDesignGenerator::write(arguments.at(3), nodes)) {
        err << "cannot write " << arguments.at(3) << "\n";
        return 1;
    }
    QTextStream(stdout) << controls << " controls bound to a design of " << nodes << " nodes\n";
    return 0;
}
