#ifndef TSTRL_H
#define TSTRL_H

#include "TTransform.h"

#include <array>

// A choice from up to eight texts, which the "set" attribute gives as comma
// separated fields; the device writes the text, the widgets use its index.
class TStrL : public TTransform
{
    Q_OBJECT

public:
    static constexpr int entryCount = 8;

    explicit TStrL(QObject* pParent = nullptr);

    void configure() override;
    void setData(quint8 value) override;
    void setDataText(const QString& text) override;
    void setReplyText(const QString& text) override;
    void getData(quint8& value) const override;
    void getDataText(QString& text) const override;
    void getReply(quint8& value) const override;
    void getReplyText(QString& text) const override;
    bool hasData() const override;
    QString typeName() const override;

private:
    // Index of the first entry equal to the text, 0 when none is.
    quint8 indexOf(const QString& text) const;
    // The entry, or "?" for an index past the eight.
    QString entryAt(quint8 index) const;

    std::array<QString, entryCount> m_entries;
    quint8 m_data = 0;
    quint8 m_reply = 0;
};

#endif // TSTRL_H
