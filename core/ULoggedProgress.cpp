/*
 * A UProgress that shows nothing. It logs the label and maximum when it is made, and the last
 * value set when it is destroyed. It never reports a cancel, so the cancel handler is dropped.
 */
#include "ULoggedProgress.h"

#include "SraLog.h"

#include <QDebug>

ULoggedProgress::ULoggedProgress(const QString& label, qint64 maximum)
    : m_label(label)
{
    qCInfo(lcCore).noquote() << m_label << "0 of" << maximum;
}

ULoggedProgress::~ULoggedProgress()
{
    qCInfo(lcCore).noquote() << m_label << "ended at" << m_value;
}

void ULoggedProgress::setValue(qint64 value)
{
    m_value = value;
}

bool ULoggedProgress::wasCanceled() const
{
    return false;
}

void ULoggedProgress::setCancelHandler(std::function<void()>)
{
}
