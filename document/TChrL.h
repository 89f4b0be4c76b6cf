#ifndef TCHRL_H
#define TCHRL_H

#include "TTransform.h"

#include <QStringList>

// A choice from the list that the "set" attribute spells out, comma
// separated; the device writes the entry's text, the widgets use its index.
class TChrL : public TTransform
{
    Q_OBJECT

public:
    explicit TChrL(QObject* pParent = nullptr);

    void configure() override;
    void setData(quint8 value) override;
    void setDataText(const QString& text) override;
    void setReplyText(const QString& text) override;
    void getData(quint8& value) const override;
    void getDataText(QString& text) const override;
    void getReply(quint8& value) const override;
    void getReplyText(QString& text) const override;
    void setReplyValue(const QString& text) override;
    bool hasData() const override;
    QString typeName() const override;

private:
    // Index of the entry equal to the text; 0 when none is, and for entries
    // past the reach of a one-byte index.
    quint8 indexOf(const QString& text) const;
    // The entry, or "?" when the index is past the list.
    QString entryAt(quint8 index) const;

    QStringList m_list;
    quint8 m_data = 0;
    quint8 m_reply = 0;
};

#endif // TCHRL_H
