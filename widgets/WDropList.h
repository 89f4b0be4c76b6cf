#ifndef WDROPLIST_H
#define WDROPLIST_H

#include "WWidget.h"

#include <QList>
#include <QPointer>
#include <QStringList>

// Drop-down list of a device parameter's choices: each entry is a text and
// the value sent when it is chosen. The field shows the entry whose value
// the device reports; a tap opens the popup list, which is the open modal
// object until it closes.
//
// The two lists are always kept the same length, so any position that is
// within one is within the other.
class WDropList : public WWidget
{
    Q_OBJECT

public:
    // A list file larger than either bound gives no entries.
    static constexpr qint64 MaxListFileBytes = 1024 * 1024;
    static constexpr int MaxListFileLines = 1000;

    explicit WDropList(QQuickItem* parent = nullptr);
    ~WDropList() override;

    void setAttributes(CAttributes* pAttributes) override;
    bool parseWidgetProperty(const QString& name, const QString& value) override;
    void setState() override;
    void setTransform(TTransform* pTransform) override;
    void detach() override;

    int currentIndex() const { return m_currentIndex; }
    const QList<int>& values() const { return m_values; }
    const QStringList& items() const { return m_items; }
    int index1ForQuery() const { return m_index1ForQuery; }
    QObject* popup() const { return m_popup; }

signals:
    void titleChanged(const QString& title);

public slots:
    // The item's tap, with a newly made popup list.
    void popupList(QObject* pPopup);
    // The popup's choice; -1 only closes it.
    void listSelect(int index);
    void outputCurrentIndex(int index);

private:
    bool isParameterSetList() const;
    int entryCount() const;
    void clearEntries();
    // Keeps the lists the same length: the longer one is cut.
    void trimToCommonLength();
    void setFromCommaList(const QString& text);
    void setFromLabels(const QStringList& labels, int firstValue, bool stopAtEmpty);
    void readListFile(const QString& fileName);
    void takeNodeLists(const QString& kind);
    void takeSiblings();
    void takeGroupMembers();
    void replaceValues(const QString& text);
    void showEntry(int position);
    void releasePopup();

    int m_currentIndex = -1;
    QList<int> m_values;
    QStringList m_items;
    QPointer<QObject> m_popup;
    int m_index1ForQuery = -1;
};

#endif // WDROPLIST_H
