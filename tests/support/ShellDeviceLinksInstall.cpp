// Linked into every test that takes the shell's test support: the shell's
// own device links.
#include "MDeviceLinks.h"
#include "TestEnvironment.h"

const sra::test::DeviceLinksOfLayer<MDeviceLinks> shellDeviceLinks;
