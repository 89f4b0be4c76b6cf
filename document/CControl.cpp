#include "CControl.h"

#include "CControlWidget.h"
#include "HNode.h"
#include "MModelServices.h"
#include "WDelegate.h"

CControl::CControl()
    : m_id(WDelegate::instance()->nextControlId())
{
    m_attributes.setOwner(this);
}

CControl::~CControl() = default;

CControl* CControl::findControlById(quint32 id)
{
    return id != 0 && id == m_id ? this : nullptr;
}

void CControl::setChassis(HNode* pNode)
{
    m_pBoundNode = pNode;
}

void CControl::setModel(MModelServices* pModel)
{
    m_pModel = pModel;
}

MModelServices* CControl::model() const
{
    return m_pModel;
}

QString CControl::getToolTip() const
{
    for (const QPointer<CControlWidget>& pWidget : m_widgets) {
        if (pWidget && pWidget->hasToolTip())
            return pWidget->buildToolTip();
    }
    return QString();
}

void CControl::addWidget(CControlWidget* pWidget)
{
    if (pWidget)
        m_widgets.append(pWidget);
}

HNode* CControl::boundNode() const
{
    return m_pBoundNode.data();
}

CControl* CControl::getRoot()
{
    CControl* pRoot = this;
    while (pRoot->m_pParentControl)
        pRoot = pRoot->m_pParentControl;
    return pRoot;
}

bool CControl::setAttribute(const QString& blockType, const QString& key, const QString& value)
{
    return m_attributes.setAttribute(blockType, key, value);
}

void CControl::computePrecision()
{
    m_attributes.computePrecision();
}
