#ifndef SCRIPTEDPROGRESS_H
#define SCRIPTEDPROGRESS_H

#include "UProgress.h"

#include <QList>

namespace sra::test {

// The progress box of ScriptedPrompts: records every value it is given and
// reports the user's abort once it has been given cancelAfter values
// (never when cancelAfter is negative).
class ScriptedProgress : public UProgress
{
public:
    ScriptedProgress(QList<qint64>* pValues, int cancelAfter, int* pOpenCount);
    ~ScriptedProgress() override;

    void setValue(qint64 value) override;
    bool wasCanceled() const override;

private:
    QList<qint64>* m_pValues;
    int m_cancelAfter;
    int m_given = 0;
    int* m_pOpenCount;
};

} // namespace sra::test

#endif // SCRIPTEDPROGRESS_H
