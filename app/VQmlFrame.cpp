#include "VQmlFrame.h"

#include "MModel.h"
#include "MQmlInterface.h"
#include "SraLog.h"
#include "VModeManager.h"
#include "WActiveCombo.h"
#include "WButton.h"
#include "WCmdButton.h"
#include "WComboSelection.h"
#include "WDialer.h"
#include "WDropList.h"
#include "WDropSite.h"
#include "WFrame.h"
#include "WImage.h"
#include "WLabel.h"
#include "WLevelButtons.h"
#include "WMeter.h"
#include "WMeterImage.h"
#include "WPanelLink.h"
#include "WRegion.h"
#include "WRoomSelection.h"
#include "WSlider.h"
#include "WTextEdit.h"
#include "WTextLink.h"
#include "WWidget.h"

#include <QDebug>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QResizeEvent>
#include <QScreen>
#include <QVariant>

VQmlFrame::VQmlFrame(QWindow* parent)
    : VQmlFrame(startEngine(), parent)
{
}

// The engine is the view's, as the one a view makes for itself would be.
VQmlFrame::VQmlFrame(QQmlEngine* pEngine, QWindow* parent)
    : QQuickView(pEngine, parent)
{
    pEngine->setParent(this);
}

// Making the window waits for the graphics driver to load. The engine is made
// first, and the QML that start-up shows (the bridge, the desktop and its
// default rows, with the QtQuick module they import) is meanwhile read and
// resolved on the engine's loader thread; the synchronous loads later find
// it done. The components keep what they loaded for as long as the engine
// lives, as its cache would.
QQmlEngine* VQmlFrame::startEngine()
{
    registerTypesOnce();
    auto* pEngine = new QQmlEngine;
    for (const char* url : { bridgeUrl, "qrc:/qml/QmlDesktop.qml", "qrc:/qml/objects/QmlToolBarObject.qml",
                             "qrc:/qml/objects/QmlStatusBarObject.qml" })
        new QQmlComponent(pEngine, QUrl(QString::fromLatin1(url)), QQmlComponent::Asynchronous, pEngine);
    return pEngine;
}

VQmlFrame::~VQmlFrame()
{
    // The scene binds to the bridge: it goes first, while the bridge still
    // exists; the bridge then goes while the engine that made it exists.
    setSource(QUrl());
}

MModel* VQmlFrame::model() const
{
    return m_pModel;
}

// QML types are process-wide: several views in one process (tests) register
// them once.
void VQmlFrame::registerTypesOnce()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    qmlRegisterType<MQmlInterface>("mqmlinterface", 1, 0, "MQmlInterface");
    qmlRegisterType<WWidget>("wwidget", 1, 0, "WWidget");
    qmlRegisterType<WButton>("wbutton", 1, 0, "WButton");
    qmlRegisterType<WCmdButton>("wcmdbutton", 1, 0, "WCmdButton");
    qmlRegisterType<WDialer>("wdialer", 1, 0, "WDialer");
    qmlRegisterType<WDropList>("wdroplist", 1, 0, "WDropList");
    qmlRegisterType<WDropSite>("wdropsite", 1, 0, "WDropSite");
    qmlRegisterType<WFrame>("wframe", 1, 0, "WFrame");
    qmlRegisterType<WImage>("wimage", 1, 0, "WImage");
    qmlRegisterType<WLabel>("wlabel", 1, 0, "WLabel");
    qmlRegisterType<WPanelLink>("wpanellink", 1, 0, "WPanelLink");
    qmlRegisterType<WRegion>("wregion", 1, 0, "WRegion");
    qmlRegisterType<WSlider>("wslider", 1, 0, "WSlider");
    qmlRegisterType<WTextEdit>("wtextedit", 1, 0, "WTextEdit");
    qmlRegisterType<WTextLink>("wtextlink", 1, 0, "WTextLink");
    qmlRegisterType<WActiveCombo>("wactivecombo", 1, 0, "WActiveCombo");
    qmlRegisterType<WComboSelection>("wcomboselection", 1, 0, "WComboSelection");
    qmlRegisterType<WRoomSelection>("wroomselection", 1, 0, "WRoomSelection");
    qmlRegisterType<WLevelButtons>("wlevelbuttons", 1, 0, "WLevelButtons");
    qmlRegisterType<WMeter>("wmeter", 1, 0, "WMeter");
    qmlRegisterType<WMeterImage>("wmeterimage", 1, 0, "WMeterImage");
}

void VQmlFrame::registerQmlTypes(bool initialise)
{
    QQmlEngine* pEngine = engine();
    if (!pEngine)
        return;
    registerTypesOnce();
    createQmlInterface(pEngine);
    if (initialise && m_pModel)
        m_pModel->initModel();
}

void VQmlFrame::createQmlInterface(QQmlEngine* pEngine)
{
    if (!pEngine || m_pInterface)
        return;
    QQmlComponent component(pEngine, QUrl(bridgeUrl));
    std::unique_ptr<QObject> pCreated(component.isError() ? nullptr : component.create());
    m_pInterface.reset(qobject_cast<MQmlInterface*>(pCreated.get()));
    if (!m_pInterface) {
        // Errors of loading and of creating alike.
        printQmlErrors(&component);
        return;
    }
    pCreated.release();
    QQmlEngine::setObjectOwnership(m_pInterface.get(), QQmlEngine::CppOwnership);

    QQmlContext* pContext = pEngine->rootContext();
    if (!pContext)
        return;
    pContext->setContextProperty("intrf", m_pInterface.get());
    // Publishes the bridge's message dialog and meter constants as well.
    m_pInterface->setContext(pContext);
    if (m_pModel)
        m_pModel->setQmlInterface(m_pInterface.get());
}

void VQmlFrame::setModel(MModel* pModel)
{
    m_pModel = pModel;
    if (m_pInterface && m_pModel)
        m_pModel->setQmlInterface(m_pInterface.get());
}

void VQmlFrame::setSetupMenu(const QString& entries)
{
    if (m_pInterface)
        m_pInterface->loadSetupMenu(entries);
}

double VQmlFrame::logicalDpi() const
{
    const QScreen* pScreen = screen();
    return pScreen ? pScreen->logicalDotsPerInch() : 72.0;
}

void VQmlFrame::printQmlErrors(const QQmlComponent* pComponent)
{
    if (!pComponent || !pComponent->isError())
        return;
    // Warnings: without them a program that cannot start says nothing of why.
    const QList<QQmlError> errors = pComponent->errors();
    for (int i = 0; i < errors.size(); ++i)
        qCWarning(lcApp).noquote() << i << errors.at(i).toString();
    qCWarning(lcApp) << "------------------------";
}

void VQmlFrame::resizeEvent(QResizeEvent* event)
{
    // The base keeps the scene's render size in step with the window.
    QQuickView::resizeEvent(event);
    setSceneSize(event->size());
}

void VQmlFrame::setSceneSize(const QSize& size)
{
    QObject* pRoot = rootObject();
    if (!pRoot)
        return;
    pRoot->setProperty("width", size.width());
    pRoot->setProperty("height", size.height());
}

void VQmlFrame::keyReleaseEvent(QKeyEvent* event)
{
    QQuickView::keyReleaseEvent(event);
    const bool back = event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back;
    if (event->isAccepted() || !back || !VModeManager::exists() || !VModeManager::instance()->modalObject())
        return;
    VModeManager::instance()->cancelModal();
    event->accept();
}
