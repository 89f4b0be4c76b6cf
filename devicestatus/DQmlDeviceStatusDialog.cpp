#include "DQmlDeviceStatusDialog.h"

DQmlDeviceStatusDialog::DQmlDeviceStatusDialog(MModel* pModel, QObject* parent)
    : QObject(parent)
    , m_pModel(pModel)
{
}
