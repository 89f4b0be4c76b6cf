#ifndef TESTCONTROL_H
#define TESTCONTROL_H

#include "CControl.h"
#include "TTransform.h"

#include <memory>
#include <vector>

// A panel control that owns its transform and, standing in for the panel
// composites, its child controls, which it searches by id.
class TestControl : public CControl
{
public:
    explicit TestControl(quint32 id = 0)
    {
        if (id != 0)
            setId(id);
    }
    ~TestControl() override { delete m_pTransform; }

    void giveTransform(TTransform* pTransform)
    {
        delete m_pTransform;
        m_pTransform = pTransform;
        if (pTransform)
            pTransform->setAttributes(&attributes());
    }

    TestControl* addChild(quint32 id)
    {
        m_children.push_back(std::make_unique<TestControl>(id));
        m_children.back()->setParentControl(this);
        return m_children.back().get();
    }

    CControl* findControlById(quint32 id) override
    {
        if (CControl* pFound = CControl::findControlById(id))
            return pFound;
        for (const auto& pChild : m_children) {
            if (CControl* pFound = pChild->findControlById(id))
                return pFound;
        }
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<TestControl>> m_children;
};

#endif // TESTCONTROL_H
