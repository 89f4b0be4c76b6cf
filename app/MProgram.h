#ifndef MPROGRAM_H
#define MPROGRAM_H

#include "MDeviceLinks.h"
#include "UQtPrompts.h"

#include <memory>

class MainWindow;

// The program as main starts it: the services that the code below the
// shell calls, installed first so that they outlive the window, and then
// the main window. Made after the application object.
class MProgram
{
public:
    MProgram();
    ~MProgram();

    MainWindow& window() const { return *m_pWindow; }
    // Shows the window; false, with the reason logged, when the QML bridge
    // could not be created.
    bool start();

private:
    // How long the program waits, once its window is gone, for what the
    // device links send on their way out.
    static constexpr int kLeavingRequestsWaitMs = 3000;

    UQtPrompts m_prompts;
    MDeviceLinks m_deviceLinks;
    std::unique_ptr<MainWindow> m_pWindow;
};

#endif // MPROGRAM_H
