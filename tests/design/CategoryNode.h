#ifndef CATEGORYNODE_H
#define CATEGORYNODE_H

#include "HNode.h"

// A leaf design node of a category the test chooses, standing in for the
// block, I/O and group nodes.
class CategoryNode : public HNode
{
public:
    explicit CategoryNode(const QString& category)
        : m_category(category)
    {
    }
    QString getCategory() const override { return m_category; }

private:
    QString m_category;
};

#endif // CATEGORYNODE_H
