/*
 * Makes an empty card row owned by the given parent.
 */
#include "DeviceStatusInterfaceFeatureDisplayObject.h"

DeviceStatusInterfaceFeatureDisplayObject::DeviceStatusInterfaceFeatureDisplayObject(QObject* parent)
    : QObject(parent)
{
}
