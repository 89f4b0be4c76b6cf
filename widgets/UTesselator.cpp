/*
 * Creates one UTesselator on first request and hands out that same pointer afterwards; deleting it
 * lets the next request create another.
 */
#include "UTesselator.h"

UTesselator* UTesselator::s_pInstance = nullptr;

UTesselator::~UTesselator()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

UTesselator* UTesselator::instance()
{
    if (!s_pInstance)
        s_pInstance = new UTesselator;
    return s_pInstance;
}

bool UTesselator::exists()
{
    return s_pInstance != nullptr;
}
