#ifndef THEXL_H
#define THEXL_H

#include "TTransform.h"

#include <array>

// A character chosen by index from a table of up to 16 codes, which the
// "set" attribute gives as hexadecimal fields. Only the data side is used:
// the device is written, never read back.
class THexL : public TTransform
{
    Q_OBJECT

public:
    static constexpr int tableSize = 16;

    explicit THexL(QObject* pParent = nullptr);

    void configure() override;
    void setData(quint8 value) override;
    void getData(quint8& value) const override;
    void getDataText(QString& text) const override;
    void getReply(quint8& value) const override;
    void getReplyText(QString& text) const override;
    bool hasData() const override;
    QString typeName() const override;

private:
    // 255 for an index past the table.
    quint8 codeAt(quint8 index) const;
    // The code as a one-character text, or "?" for an index past the table.
    QString characterAt(quint8 index) const;

    std::array<quint8, tableSize> m_table;
    quint8 m_data = 0;
    // Nothing stores a reply; it stays at the first entry.
    quint8 m_reply = 0;
};

#endif // THEXL_H
