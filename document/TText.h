#ifndef TTEXT_H
#define TTEXT_H

#include "TTransform.h"

// A text exchanged as it is. Besides panel controls, the loudspeaker-array
// protocol, the amplifier code and the device-status dashboard use it as a
// query record: what is asked, the tag its reply is recognised by, and the
// reply's body or failure marker. A query record has one owner, its
// creator: a protocol that serves it only watches it, and reports to it
// while it lives.
class TText : public TTransform
{
    Q_OBJECT

public:
    explicit TText(QObject* pParent = nullptr);

    void setDataText(const QString& text) override;
    void setReplyText(const QString& text) override;
    void getDataText(QString& text) const override;
    void getReplyText(QString& text) const override;
    void setReplyValue(const QString& text) override;
    bool hasData() const override;
    QString typeName() const override;

    virtual void setQueryType(int type);
    virtual int getQueryType() const;
    virtual void setReplyTag(const QString& tag);
    virtual QString getReplyTag() const;
    // Empty for a good reply, else the failure text (a reply marker, or
    // the protocol's own words); setting it emits nothing.
    virtual void setReplyBody(const QString& body);
    virtual QString getReplyBody() const;

private:
    QString m_dataText;
    QString m_replyText;
    int m_queryType = 0;
    QString m_replyTag;
    QString m_replyBody;
};

#endif // TTEXT_H
