/*
 * The virtual destructor lets a derived progress box be deleted through a UProgress pointer.
 */
#include "UProgress.h"

UProgress::~UProgress() = default;
