/*
 * Defines only the default constructor of the behaviourless combination node.
 */
#include "HRCGroupCombo.h"

HRCGroupCombo::HRCGroupCombo() = default;
