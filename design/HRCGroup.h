#ifndef HRCGROUP_H
#define HRCGROUP_H

#include "HComposite.h"

#include <QTimer>

// The design node of one room-combiner group; its children are the
// group's rooms. The query timer holds off a new group query for a while
// after each one.
class HRCGroup : public HComposite
{
    Q_OBJECT

public:
    HRCGroup();

    // Room-combiner groups hang under the design's main device.
    HNode* selectParent(HNode* mainDevice, HNode* activeDevice) override;
    QString getPlatform() const override;
    QString getCategory() const override;

private:
    QTimer m_queryTimer;
};

#endif // HRCGROUP_H
