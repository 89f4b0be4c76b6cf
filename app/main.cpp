/*
 * Starts the program and runs the event loop; returns 1 if start fails.
 */
#include "MProgram.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    MProgram program;
    if (!program.start())
        return 1;
    return application.exec();
}
