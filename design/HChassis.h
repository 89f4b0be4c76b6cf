#ifndef HCHASSIS_H
#define HCHASSIS_H

#include "HComposite.h"

// The design node of one device: its cards and blocks are its children.
class HChassis : public HComposite
{
    Q_OBJECT

public:
    HChassis();

    // A main device (loudspeaker array, networked amplifier) is collected as
    // such and never pruned from the tree.
    bool isMainChassis() const { return m_mainChassis; }
    void setMainChassis(bool main) { m_mainChassis = main; }

    QString getCategory() const override;

private:
    bool m_mainChassis = false;
};

#endif // HCHASSIS_H
