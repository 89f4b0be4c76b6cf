#include "MProgram.h"

#include "MainWindow.h"
#include "PGWXProtocol.h"
#include "SraLog.h"

MProgram::MProgram()
{
    UPrompts::setInstance(&m_prompts);
    UDeviceLinks::setInstance(&m_deviceLinks);
    m_pWindow = std::make_unique<MainWindow>();
}

MProgram::~MProgram()
{
    m_pWindow.reset();
    // An amplifier whose standby cycle was under way is not left in standby.
    PGWXProtocol::finishLeavingRequests(kLeavingRequestsWaitMs);
}

bool MProgram::start()
{
    if (!m_pWindow->hasBridge()) {
        // The bridge is compiled in: failing to create it is a build fault.
        qCCritical(lcApp) << "The QML bridge could not be created; see the QML errors above.";
        return false;
    }
    m_pWindow->init();
    m_pWindow->show();
    return true;
}
