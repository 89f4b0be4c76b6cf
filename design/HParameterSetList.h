#ifndef HPARAMETERSETLIST_H
#define HPARAMETERSETLIST_H

#include "HParameterSet.h"

#include <QList>
#include <QStringList>

// A panel list: the parameter sets it ties together, by id and by label.
// It is read, placed and matched as a parameter set is, in a category of
// its own.
class HParameterSetList : public HParameterSet
{
    Q_OBJECT

public:
    HParameterSetList();

    const QStringList& panelNames() const { return m_panelNames; }
    const QList<int>& panelIds() const { return m_panelIds; }

    // Adds one target: its id, and the label of every parameter set beside
    // the list whose id is exactly targetId.
    void buildParameterSetItems(const QString& targetId);
    // The same with the parameter sets of that id already found, in the
    // order the list's parent collects them.
    void addTarget(const QString& targetId, const QList<HNode*>& sets);

    void updateFrom(HNode* other) override;
    QString getCategory() const override;
    bool takeLists(QStringList& names, QList<int>& ids) const override;

private:
    QStringList m_panelNames;
    QList<int> m_panelIds;
};

#endif // HPARAMETERSETLIST_H
