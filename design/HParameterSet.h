/*
 * Declares the parameter set, a design-wide plain node whose overrides skip attribute parsing and
 * merging, empty any list text and name its category.
 */
#ifndef HPARAMETERSET_H
#define HPARAMETERSET_H

#include "HDesignWideNode.h"

// A designer-defined set of control parameters.
class HParameterSet : public HDesignWideNode<HNode>
{
    Q_OBJECT

public:
    HParameterSet();

    void parseAssign(const QXmlAttributes& attributes, bool merge) override;
    bool completeParse() override;
    void updateFrom(HNode* other) override;
    void clearList(QString& text) override;
    QString getCategory() const override;
};

#endif // HPARAMETERSET_H
