#ifndef TBIN8_H
#define TBIN8_H

#include "TTransform.h"

// A number the device writes as a signed 16-bit decimal text, or
// hexadecimal after "0x".
class TBin8 : public TTransform
{
    Q_OBJECT

public:
    explicit TBin8(QObject* pParent = nullptr);

    void setDataInt(int value) override;
    void setData(quint8 value) override;
    void setDataText(const QString& text) override;
    void setReplyText(const QString& text) override;
    void getDataInt(int& value) const override;
    void getData(quint8& value) const override;
    // "N" (none) for 0 on a block with a background-music source list.
    void getDataText(QString& text) const override;
    void getReplyInt(int& value) const override;
    void getReply(quint8& value) const override;
    void getReplyText(QString& text) const override;
    void setReplyValue(const QString& text) override;
    bool hasData() const override;
    QString typeName() const override;

private:
    // A device text as a number: 0 when it is not one or does not fit 16
    // bits.
    static int parseDeviceText(const QString& text);

    int m_data = 0;
    int m_reply = 0;
};

#endif // TBIN8_H
