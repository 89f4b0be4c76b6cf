#ifndef DEVICESTATUSINTERFACELDQ57VMODULEOBJECT_H
#define DEVICESTATUSINTERFACELDQ57VMODULEOBJECT_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class PProtocol;
class TStatusQuery;

// One module of a loudspeaker array: asks for the module's faults,
// warnings, driver faults, firmware version and temperatures in one request
// and reports when every answer is in. The device decodes the answers.
class DeviceStatusInterfaceLDQ57VModuleObject : public QObject
{
    Q_OBJECT

public:
    DeviceStatusInterfaceLDQ57VModuleObject(int moduleNumber, const QString& title, const QString& ipAddress,
                                            PProtocol* pChannel, QObject* parent = nullptr);
    ~DeviceStatusInterfaceLDQ57VModuleObject() override;

    // The query types of a module, in sending order; empty outside 1..3.
    static QList<int> queryTypesFor(int moduleNumber);

    void requestData();
    void resetData();

    int moduleNumber() const { return m_moduleNumber; }
    int answers() const { return m_answers; }
    bool isComplete() const;
    const QList<TStatusQuery*>& transforms() const { return m_transforms; }

signals:
    void moduleObjectDataReady();

public slots:
    void responseReceivedForTransform();

private:
    void buildQueries();

    int m_moduleNumber = 0;
    QPointer<PProtocol> m_pChannel;
    int m_answers = 0;
    QList<TStatusQuery*> m_transforms;
    QString m_ipAddress;
    QString m_title;
};

#endif // DEVICESTATUSINTERFACELDQ57VMODULEOBJECT_H
