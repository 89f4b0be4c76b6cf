/*
 * Keeps the installed factory in one file-level pointer, which is neither owned nor deleted here.
 */
#include "UDeviceLinks.h"

namespace {
UDeviceLinks* installedLinks = nullptr;
}

UDeviceLinks::~UDeviceLinks() = default;

UDeviceLinks* UDeviceLinks::instance()
{
    return installedLinks;
}

void UDeviceLinks::setInstance(UDeviceLinks* pLinks)
{
    installedLinks = pLinks;
}
