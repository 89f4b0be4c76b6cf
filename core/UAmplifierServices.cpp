/*
 * Defines the virtual destructor of the amplifier services interface.
 */
#include "UAmplifierServices.h"

UAmplifierServices::~UAmplifierServices() = default;
