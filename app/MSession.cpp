/*
 * Makes and frees the open project's parts. createRoots fills in only the trees, connection set
 * and record that are missing, so a second call keeps what exists. The destructor frees the trees
 * before the records.
 */
#include "MSession.h"

#include "CComposite.h"
#include "CControl.h"
#include "HRoot.h"
#include "IComposite.h"
#include "MProject.h"

namespace {

// Walks the panel depth first. A composite is bound when any child is, a leaf when it has a bound
// node, and an empty composite gives false.
bool containsBoundControl(const CControl* pControl)
{
    const auto* pComposite = qobject_cast<const CComposite*>(pControl);
    if (!pComposite)
        return pControl->boundNode() != nullptr;
    for (int i = 0; i < pComposite->childCount(); ++i) {
        if (containsBoundControl(pComposite->childAt(i)))
            return true;
    }
    return false;
}

} // namespace

MSession::MSession() = default;

MSession::~MSession()
{
    releaseTrees();
    releaseRecords();
}

void MSession::createRoots()
{
    if (!m_pDesignRoot)
        m_pDesignRoot = std::make_unique<HRoot>();
    if (!m_pPanelRoot) {
        m_pPanelRoot = std::make_unique<CComposite>();
        m_pPanelRoot->setName(CControl::scenesType());
    }
    if (!m_pConnections)
        m_pConnections = std::make_unique<IComposite>();
    if (!m_pProject)
        m_pProject = std::make_unique<MProject>();
}

bool MSession::hasBoundControl() const
{
    return m_pPanelRoot && containsBoundControl(m_pPanelRoot.get());
}

void MSession::releaseTrees()
{
    m_pPanelRoot.reset();
    m_pDesignRoot.reset();
}

void MSession::releaseRecords()
{
    m_pConnections.reset();
    m_pProject.reset();
}
