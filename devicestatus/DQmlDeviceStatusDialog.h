#ifndef DQMLDEVICESTATUSDIALOG_H
#define DQMLDEVICESTATUSDIALOG_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlContext>
#include <QString>

class DeviceStatusInterfaceObject;
class MModel;

// Controller of the device-status dashboard, published to QML as
// "deviceStatusController".
class DQmlDeviceStatusDialog : public QObject
{
    Q_OBJECT

public:
    explicit DQmlDeviceStatusDialog(MModel* pModel = nullptr, QObject* parent = nullptr);
    ~DQmlDeviceStatusDialog() override;

    void setViewUrl(const QString& url) { m_viewUrl = url; }
    QString viewUrl() const { return m_viewUrl; }
    void setContext(QQmlContext* pContext) { m_pContext = pContext; }

    // Opens the dashboard on the devices and starts their first refresh.
    bool DoModal(const QList<DeviceStatusInterfaceObject*>& devices);

private:
    MModel* m_pModel = nullptr;
    QString m_viewUrl;
    QPointer<QQmlContext> m_pContext;
    QList<QPointer<DeviceStatusInterfaceObject>> m_devices;
};

#endif // DQMLDEVICESTATUSDIALOG_H
