#ifndef TTEXTCHOICE_H
#define TTEXTCHOICE_H

#include "TTransform.h"

#include <QStringList>

// A choice from a list of texts: the device writes the entry's text, the
// widgets use its index. The members say where the list comes from.
class TTextChoice : public TTransform
{
    Q_OBJECT

public:
    void setData(quint8 value) override;
    void setDataText(const QString& text) override;
    void setReplyText(const QString& text) override;
    void getData(quint8& value) const override;
    void getDataText(QString& text) const override;
    void getReply(quint8& value) const override;
    void getReplyText(QString& text) const override;
    bool hasData() const override;

protected:
    // What an empty text picks: the first entry, or the first empty entry
    // like any other text.
    enum class EmptyText { PicksFirstEntry, MatchesEmptyEntry };

    explicit TTextChoice(EmptyText emptyText, QObject* pParent = nullptr);

    void setEntries(const QStringList& entries) { m_entries = entries; }

private:
    // Index of the first entry equal to the text; 0 when none is, and for
    // entries past the reach of a one-byte index.
    quint8 indexOf(const QString& text) const;
    // The entry, or "?" when the index is past the list.
    QString entryAt(quint8 index) const;

    QStringList m_entries;
    EmptyText m_emptyText;
    quint8 m_data = 0;
    quint8 m_reply = 0;
};

#endif // TTEXTCHOICE_H
