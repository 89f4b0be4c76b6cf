#ifndef TSTRL_H
#define TSTRL_H

#include "TTextChoice.h"

// A choice from eight texts, which the "set" attribute gives as comma
// separated fields up to the first empty one; the entries it leaves out are
// empty, and an empty text finds the first of them.
class TStrL : public TTextChoice
{
    Q_OBJECT

public:
    static constexpr int entryCount = 8;

    explicit TStrL(QObject* pParent = nullptr);

    void configure() override;
    QString typeName() const override;

private:
    void setLeadingFields(QStringList fields);
};

#endif // TSTRL_H
