/*
 * Makes the bridge of a frame that is never shown, with the bridge's QML context cleared.
 */
#include "ScreenBridge.h"

#include "MQmlInterface.h"

namespace sra::test {

ScreenBridge::ScreenBridge()
{
    m_view.registerQmlTypes(false);
    bridge().setContext(nullptr);
}

} // namespace sra::test
