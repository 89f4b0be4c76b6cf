#ifndef TGRPV_H
#define TGRPV_H

#include "TStrV.h"

// A gain in the device's gain code: g dB is written as 2·g + 120 in
// lower-case hexadecimal without leading zeros ("78" is 0 dB, "90" the
// highest, +12 dB, "0" is -60 dB), and "FF" in either letter case is "off",
// below -60 dB. Off reads back as the half step below -60 dB through every
// getter, so a linked widget never shows it as a loud gain.
class TGrpV : public TStrV
{
    Q_OBJECT

public:
    static constexpr int zeroDbCode = 120;
    static constexpr int highestCode = 144;
    // The code that "FF" stands for when read back.
    static constexpr int offCode = -1;

    explicit TGrpV(QObject* pParent = nullptr);

    // Plain decimal text, not coded as a gain.
    void setDataInt(int value) override;
    // Cut to the half-dB step toward 0 dB.
    void setDataFloat(float value) override;
    // A gain in whole dB.
    void setData(quint8 value) override;
    // A gain in whole dB as decimal text.
    void setDataText(const QString& text) override;
    void getDataInt(int& value) const override;
    void getDataFloat(float& value) const override;
    void getData(quint8& value) const override;
    // The code itself on nodes of type number "3" (and without a node), the
    // gain in whole dB otherwise.
    void getReplyInt(int& value) const override;
    void getReplyFloat(float& value) const override;
    void getReply(quint8& value) const override;
    QString typeName() const override;

    // The code a device text stands for: "FF" is off, a text that is no
    // hexadecimal number reads as code 0.
    static int codeOf(const QString& text);
    // The text of a code: "FF" below 0, at most the highest code.
    static QString textOf(qint64 code);

private:
    static int wholeDb(int code);
    static float gainDb(int code);
    // The low byte of (code - 120), halved as an unsigned byte.
    static quint8 halfByte(int code);
};

#endif // TGRPV_H
