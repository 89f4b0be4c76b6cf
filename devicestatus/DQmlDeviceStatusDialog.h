#ifndef DQMLDEVICESTATUSDIALOG_H
#define DQMLDEVICESTATUSDIALOG_H

#include <QObject>

class MModel;

// Controller of the device-status dashboard, published to QML as
// "deviceStatusController".
class DQmlDeviceStatusDialog : public QObject
{
    Q_OBJECT

public:
    explicit DQmlDeviceStatusDialog(MModel* pModel, QObject* parent = nullptr);

private:
    MModel* m_pModel = nullptr;
};

#endif // DQMLDEVICESTATUSDIALOG_H
