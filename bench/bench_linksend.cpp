// The package send on its own; bench_links runs it beside the device links.
#include "LinkSendBench.h"

#include <QApplication>
#include <QLoggingCategory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("sra.*.debug=false"));
    runLinkSendBench();
    return 0;
}
