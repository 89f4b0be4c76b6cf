#ifndef VQMLFRAME_H
#define VQMLFRAME_H

#include "DQmlMessageDialog.h"

#include <QQuickView>

class MModel;
class MQmlInterface;
class MeterGaugeLocalization;
class QQmlComponent;
class QQmlEngine;

// The view in which the whole panel is drawn. Registers the system's classes
// as QML types and publishes the QML bridge "intrf" to the screens.
class VQmlFrame : public QQuickView
{
    Q_OBJECT

public:
    static constexpr const char* bridgeUrl = "qrc:/qml/QmlInterface.qml";

    explicit VQmlFrame(QWindow* parent = nullptr);
    ~VQmlFrame() override;

    void registerQmlTypes(bool initialise);
    void createQmlInterface(QQmlEngine* pEngine);
    void setModel(MModel* pModel);
    void setSetupMenu(const QString& entries);
    double logicalDpi() const;

    MQmlInterface* bridge() const { return m_pInterface; }
    MModel* model() const { return m_pModel; }

    static void printQmlErrors(const QQmlComponent* pComponent);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static void registerTypesOnce();

    QWindow* m_pParentWindow = nullptr;
    DQmlMessageDialog m_messageDialog;
    QQmlComponent* m_pComponent = nullptr;
    MQmlInterface* m_pInterface = nullptr;
    MModel* m_pModel = nullptr;
    MeterGaugeLocalization* m_pMeterGaugeLocalization = nullptr;
};

#endif // VQMLFRAME_H
