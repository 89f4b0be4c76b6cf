#ifndef ULOGGEDPROGRESS_H
#define ULOGGEDPROGRESS_H

#include "UProgress.h"

#include <QString>

// Progress without a box, for prompts that show nothing: the work goes on
// and is never aborted; its start and end are logged.
class ULoggedProgress : public UProgress
{
public:
    ULoggedProgress(const QString& label, qint64 maximum);
    ~ULoggedProgress() override;

    void setValue(qint64 value) override;
    bool wasCanceled() const override;
    // Nothing to abort with: the handler is never called.
    void setCancelHandler(std::function<void()> handler) override;

private:
    QString m_label;
    qint64 m_value = 0;
};

#endif // ULOGGEDPROGRESS_H
