#ifndef HGROUP_H
#define HGROUP_H

#include "HDesignWideNode.h"

#include <QList>
#include <QStringList>

// A control group of the design: block parameters driven together as one
// level, mute or selector. Hanging under the main device, its assignments
// find their device by walking up from the group.
class HGroup : public HDesignWideNode<HNode>
{
    Q_OBJECT

public:
    // A selector group holds at most this many choices, however many
    // assignments of the design file offer them.
    static constexpr int MaxSelectorChoices = 1000;

    HGroup();

    const QString& groupType() const { return m_groupType; }
    int targetId() const { return m_targetId; }
    const QStringList& targetValues() const { return m_targetValues; }
    const QList<int>& gwxTargetIds() const { return m_gwxTargetIds; }

    void parseProperty(const QXmlAttributes& attributes) override;
    void parseAssign(const QXmlAttributes& attributes, bool merge) override;
    bool completeParse() override;
    void updateFrom(HNode* other) override;
    QList<CounterpartSearch> counterpartSearches() const override;
    QString getCategory() const override;

private:
    bool takeSelectorAssign(const QXmlAttributes& attributes);
    void appendSelectorRange(const QXmlAttributes& attributes);
    // How many of `wanted` further choices still fit; warns once when the
    // choices are cut.
    int choicesThatFit(double wanted);

    QString m_groupType;
    int m_targetId = 0;
    QStringList m_targetValues;
    QList<int> m_gwxTargetIds;
    bool m_choicesCut = false;
};

#endif // HGROUP_H
