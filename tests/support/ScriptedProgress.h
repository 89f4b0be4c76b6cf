#ifndef SCRIPTEDPROGRESS_H
#define SCRIPTEDPROGRESS_H

#include "UProgress.h"

#include <QList>

namespace sra::test {

// The progress box of ScriptedPrompts: records every value it is given and
// reports the user's abort once it has been given cancelAfter values
// (never when cancelAfter is negative), or once cancel() is called as the
// user's press on Cancel.
class ScriptedProgress : public UProgress
{
public:
    ScriptedProgress(QList<qint64>* pValues, int cancelAfter, QList<ScriptedProgress*>* pOpen);
    ~ScriptedProgress() override;

    void setValue(qint64 value) override;
    bool wasCanceled() const override;
    void setCancelHandler(std::function<void()> handler) override;

    // The user presses Cancel.
    void cancel();

private:
    QList<qint64>* m_pValues;
    int m_cancelAfter;
    int m_given = 0;
    bool m_canceled = false;
    std::function<void()> m_cancelHandler;
    QList<ScriptedProgress*>* m_pOpen;
};

} // namespace sra::test

#endif // SCRIPTEDPROGRESS_H
