// Linked into every test of the layers that have the amplifier access, below
// the shell.
#include "ProgramDeviceLinks.h"
#include "TestEnvironment.h"

const sra::test::DeviceLinksOfLayer<sra::test::ProgramDeviceLinks> programDeviceLinks;
