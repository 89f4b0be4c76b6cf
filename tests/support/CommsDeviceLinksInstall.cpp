// Linked into every test of the transports' layer.
#include "CommsDeviceLinks.h"
#include "TestEnvironment.h"

const sra::test::DeviceLinksOfLayer<sra::test::CommsDeviceLinks> commsDeviceLinks;
