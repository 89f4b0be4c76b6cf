#ifndef HPARAMETERSET_H
#define HPARAMETERSET_H

#include "HNode.h"

// A designer-defined set of control parameters. Parameter sets hang under
// the design's main device.
class HParameterSet : public HNode
{
    Q_OBJECT

public:
    HParameterSet();

    void parseAssign(const QXmlAttributes& attributes, bool merge) override;
    bool completeParse() override;
    void updateFrom(HNode* other) override;
    void clearList(QString& text) override;
    HNode* selectParent(HNode* mainDevice, HNode* activeDevice) override;
    QString getPlatform() const override;
    QStringList counterpartKeys() const override;
    QList<CounterpartSearch> counterpartSearches() const override;
    QString getCategory() const override;
};

#endif // HPARAMETERSET_H
