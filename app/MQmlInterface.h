#ifndef MQMLINTERFACE_H
#define MQMLINTERFACE_H

#include "DQmlMessageDialog.h"
#include "MeterGaugeLocalization.h"
#include "WWidget.h"

#include <QObject>
#include <QPointer>
#include <QQmlContext>
#include <QString>
#include <QStringList>
#include <QTimer>

class MScreenCommands;

// The one object through which the QML screens talk to the model. Its
// screen properties are declared by ":/qml/QmlInterface.qml", whose root
// element is this type; the screens reach it as "intrf".
//
// The model and the skin loader write those properties by name, so a name
// the bridge does not have is a warning that names it: a write leaves
// nothing behind (QObject would keep it as a dynamic property that no
// screen reads) and a read gives an invalid value.
class MQmlInterface : public QObject
{
    Q_OBJECT

public:
    explicit MQmlInterface(QObject* parent = nullptr);
    ~MQmlInterface() override;

    // What the screens ask goes to the commands, which the model hands over
    // (MModel::setQmlInterface) and takes back when it goes; without them
    // the bridge acts as if there were no model.
    void setCommands(MScreenCommands* pCommands) { m_pCommands = pCommands; }
    MScreenCommands* commands() const { return m_pCommands; }
    // Hides QObject::property, so that a read through the bridge's own type
    // is checked; the write check holds for every caller.
    QVariant property(const char* name) const;
    void setContext(QQmlContext* pContext);
    QQmlContext* context() const { return m_pContext; }
    QObject* viewItem() const { return m_pViewItem; }

    // Publishes the names of the panel root's children as "sceneMenuData".
    void loadSceneMenu(QObject* pPanelRoot);
    // Publishes the scene names as "sceneMenuData".
    void loadSceneNames(const QStringList& names);
    // Publishes the comma-separated entries as "setupMenuData".
    void loadSetupMenu(const QString& text);

    DQmlMessageDialog* messageDialog() { return &m_messageDialog; }
    MeterGaugeLocalization* meterGaugeLocalization() { return &m_meterGaugeLocalization; }

    Q_INVOKABLE void doubleClickControl();
    Q_INVOKABLE void exitApplication();
    Q_INVOKABLE QString getExitPIN();
    Q_INVOKABLE void setObject(const QString& name, QObject* pObject);
    Q_INVOKABLE void canvasResize();
    Q_INVOKABLE bool shouldDisplayDeviceStatusDashboardIcon();
    Q_INVOKABLE void onDeviceStatusDashboardOpen();
    Q_INVOKABLE QString getVersionText();
    Q_INVOKABLE QString getFileVersionString();
    Q_INVOKABLE QString getProjectInfoString();
    Q_INVOKABLE QString getNetworkStatusString();
    Q_INVOKABLE QString getMobileIPAddressString();
    Q_INVOKABLE QString getReceivePanelString();
    Q_INVOKABLE QString getDesktopOrMobile();
    Q_INVOKABLE void saveFullScreenState(bool isFullscreen);
    Q_INVOKABLE bool loadFullScreenState();
    Q_INVOKABLE QString getGwxPcIp();
    // Stores the address only when it is a dotted IPv4 text; anything else
    // is refused with a message and changes no setting.
    Q_INVOKABLE bool setGwxPcIp(const QString& ipValue);
    Q_INVOKABLE void clearGwxPcIp();
    Q_INVOKABLE QString getProxyInfoMsg();
    Q_INVOKABLE QString getProxyType();
    Q_INVOKABLE bool isBuilder();
    Q_INVOKABLE bool postCommand(const QString& cmd, const QString& msg);
    Q_INVOKABLE bool dragEvent(const QString& text, const QString& data, WWidget* pDropSite);
    Q_INVOKABLE void dropSite(const QString& text, const QString& data, WWidget* pDropSite);
    Q_INVOKABLE void dropPanel(const QString& text, const QString& data);
    Q_INVOKABLE void panelSetup();
    Q_INVOKABLE void headerText();
    Q_INVOKABLE uint getAppFunction();
    Q_INVOKABLE void cancelEdit();

signals:
    void showReceiveDialog();
    void closeReceiveDialog();
    void receiveDialogCanceled();
    void showMessageDialog(const QString& title, const QString& text);
    void messageDialogClosed();
    void showRegionDialog(const QString& title, const QString& text);
    void regionDialogClosed();
    void showExitPasscodeDialog();
    void closeSignal();
    // A project was opened or closed: the screens ask again what depends on
    // its design (the dashboard icon).
    void projectChanged();

public slots:
    void onReceiveModeDialogClosed();

protected:
    bool event(QEvent* pEvent) override;

private slots:
    void onExitTimerTimeout();

private:
    // A dynamic property just added by a write of a name the bridge does
    // not declare: warned about and taken off again.
    void dropUndeclaredProperty(const QByteArray& name);

    QPointer<QQmlContext> m_pContext;
    QPointer<QObject> m_pViewItem;
    MScreenCommands* m_pCommands = nullptr;
    QTimer m_exitTimer;
    // Published as "MsgBoxController" and "MeterGaugeLocalValue".
    DQmlMessageDialog m_messageDialog;
    MeterGaugeLocalization m_meterGaugeLocalization;
};

#endif // MQMLINTERFACE_H
