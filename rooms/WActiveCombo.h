#ifndef WACTIVECOMBO_H
#define WACTIVECOMBO_H

#include "WWidget.h"

#include <QStringList>

// One line naming the rooms currently combined with this widget's room
// (its node is the room's HRCRoom). It refreshes after every answer of the
// device to the group query.
class WActiveCombo : public WWidget
{
    Q_OBJECT
    Q_PROPERTY(QStringList roomNames READ roomNames NOTIFY otherRoomNamesChanged)
    Q_PROPERTY(int count READ count NOTIFY otherRoomNamesChanged)
    Q_PROPERTY(QString separator READ separator NOTIFY separatorChanged)
    Q_PROPERTY(int sideMargins READ sideMargins NOTIFY sideMarginsChanged)

public:
    explicit WActiveCombo(QQuickItem* parent = nullptr);

    const QStringList& roomNames() const { return m_roomNames; }
    int count() const { return static_cast<int>(m_roomNames.size()); }
    const QString& separator() const { return m_separator; }
    int sideMargins() const { return m_sideMargins; }

    void attachQmlItem() override;
    void destroy() override;
    void setRootItem(QQuickItem* pItem) override;
    bool parseWidgetProperty(const QString& name, const QString& value) override;
    void setState() override;
    void setControl(CControl* pControl) override;
    void setChassis(HNode* pNode) override;
    bool hasToolTip() const override;
    void detach() override;

public slots:
    void onQueryResponseReady();

signals:
    void otherRoomNamesChanged();
    void separatorChanged();
    void sideMarginsChanged();

private:
    QStringList m_roomNames;
    // Differs from any joined list, so that the first refresh notifies.
    QString m_lastJoined = QStringLiteral("NOT_EMPTY");
    QString m_separator;
    int m_sideMargins = 0;
};

#endif // WACTIVECOMBO_H
