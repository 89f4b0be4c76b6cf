#ifndef TSTRV_H
#define TSTRV_H

#include "TTransform.h"

// A number the device writes as decimal text. The texts are kept as they
// come; the numeric getters read them. The display text is the value with
// the attributes' precision, and a "%" for the units "pct".
class TStrV : public TTransform
{
    Q_OBJECT

public:
    explicit TStrV(QObject* pParent = nullptr);

    void configure() override;
    void setDataInt(int value) override;
    void setDataFloat(float value) override;
    void setData(quint8 value) override;
    void setDataText(const QString& text) override;
    void setReplyText(const QString& text) override;
    void getDataInt(int& value) const override;
    void getDataFloat(float& value) const override;
    void getData(quint8& value) const override;
    void getDataText(QString& text) const override;
    void getReplyInt(int& value) const override;
    void getReplyFloat(float& value) const override;
    void getReply(quint8& value) const override;
    void getReplyText(QString& text) const override;
    void setReplyValue(const QString& text) override;
    QString getDisplayText() const override;
    void setDisplayValue(float value) override;
    bool hasData() const override;
    QString typeName() const override;

protected:
    const QString& dataText() const { return m_dataText; }
    void storeDataText(const QString& text) { m_dataText = text; }
    const QString& replyText() const { return m_replyText; }

private:
    QString m_dataText;
    QString m_replyText;
    QString m_displayText;
    int m_precision = 0;
    bool m_percent = false;
};

#endif // TSTRV_H
