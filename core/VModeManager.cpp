/*
 * Lazily created singleton with guarded pointers to the canvas and modal QML objects. cancelModal
 * does nothing once the modal object is gone.
 */
#include "VModeManager.h"

#include <QVariant>

VModeManager* VModeManager::s_pInstance = nullptr;

VModeManager::~VModeManager()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

VModeManager* VModeManager::instance()
{
    if (!s_pInstance)
        s_pInstance = new VModeManager;
    return s_pInstance;
}

bool VModeManager::exists()
{
    return s_pInstance != nullptr;
}

void VModeManager::cancelModal()
{
    if (m_pModalObject)
        m_pModalObject->setProperty("cancel", QVariant(true));
}
