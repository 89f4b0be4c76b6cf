#ifndef WCOMBOSELECTION_H
#define WCOMBOSELECTION_H

#include "WWidget.h"

#include <QStringList>

// One coloured cell per combination of a room-combiner group (its node is
// the group's HRCGroup); the cell clicked picks the combination that the
// next clicked room joins.
class WComboSelection : public WWidget
{
    Q_OBJECT
    Q_PROPERTY(QStringList comboColors READ comboColors NOTIFY comboColorsChanged)
    Q_PROPERTY(int count READ count NOTIFY comboColorsChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(int sideMargins READ sideMargins NOTIFY sideMarginsChanged)

public:
    explicit WComboSelection(QQuickItem* parent = nullptr);

    const QStringList& comboColors() const { return m_comboColors; }
    int count() const { return static_cast<int>(m_comboColors.size()); }
    // The group's selected combination; 0 without a node.
    int selectedIndex() const;
    int sideMargins() const { return m_sideMargins; }

    // The colour of the cell; empty for an index that is no cell's.
    Q_INVOKABLE QString getComboColor(int index) const;
    Q_INVOKABLE void selectorClicked(int index);

    void attachQmlItem() override;
    void destroy() override;
    bool parseWidgetProperty(const QString& name, const QString& value) override;
    void setState() override;
    void setControl(CControl* pControl) override;
    void setChassis(HNode* pNode) override;
    bool hasToolTip() const override;
    void detach() override;

public slots:
    void onUpdateComboColorList();

signals:
    void comboColorsChanged();
    void selectedIndexChanged();
    void sideMarginsChanged();

private:
    QStringList m_comboColors;
    int m_sideMargins = 0;
};

#endif // WCOMBOSELECTION_H
