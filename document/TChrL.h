#ifndef TCHRL_H
#define TCHRL_H

#include "TTextChoice.h"

// A choice from the list that the "set" attribute spells out, comma
// separated, empty entries kept. An empty text picks the first entry, and
// a reply without a value is taken as a text.
class TChrL : public TTextChoice
{
    Q_OBJECT

public:
    explicit TChrL(QObject* pParent = nullptr);

    void configure() override;
    void setReplyValue(const QString& text) override;
    QString typeName() const override;
};

#endif // TCHRL_H
