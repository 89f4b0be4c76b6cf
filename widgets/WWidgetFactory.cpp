/*
 * Turns a widget type name into a live widget. The name is looked up in a fixed table to get a qrc
 * URL. The QML at that URL is compiled, once per engine for table URLs and afresh for any other
 * URL, and instantiated under the root item in the stored context. The child object named "widget"
 * is then bound to its item and returned. Until setContext and setRootItem have both been given
 * live objects, every create returns null. Each failing step logs a message and returns null,
 * deleting any object already made.
 */
#include "WWidgetFactory.h"

#include "SraLog.h"
#include "WScaleImageProvider.h"

#include <QQmlComponent>
#include <QQmlEngine>

namespace {

// Pairs a type name, compared case-sensitively, with the QML file name that is appended to
// kQmlFolder.
struct WidgetType
{
    const char* type;
    const char* qmlFile;
};

// Tested in this order; "bounds" and "frame" both make a frame, each from
// its own file. The room types' classes live above this library and are
// found in their files by name like every other widget.
const WidgetType kWidgetTypes[] = {
    { "bounds", "QmlBounds.qml" },
    { "button", "QmlButton.qml" },
    { "cmdbutton", "QmlCmdButton.qml" },
    { "dialer", "QmlDialer.qml" },
    { "droplist", "QmlDroplist.qml" },
    { "image", "QmlImage.qml" },
    { "frame", "QmlFrame.qml" },
    { "label", "QmlLabel.qml" },
    { "region", "QmlRegion.qml" },
    { "panellink", "QmlPanelLink.qml" },
    { "slider", "QmlFader.qml" },
    { "textedit", "QmlTextEdit.qml" },
    { "textlink", "QmlTextLink.qml" },
    { "activeroomcombo", "QmlActiveRoomCombo.qml" },
    { "roomselector", "QmlRoomSelector.qml" },
    { "comboselector", "QmlComboSelector.qml" },
    { "levelbutton", "QmlLevelButtons.qml" },
    { "meter", "QmlMeter.qml" },
    { "meterimage", "QmlMeterImage.qml" },
};

// Prefix of every table URL; sharedComponent caches only URLs that start with it.
const char kQmlFolder[] = "qrc:/qmlcontrol/";
// The objectName the QML file must give its WWidget; findChild searches all descendants of the
// item for it.
const char kWidgetName[] = "widget";

} // namespace

WWidgetFactory::~WWidgetFactory() = default;

WWidget* WWidgetFactory::create(const QString& type)
{
    return createOfType(type, false);
}

WWidget* WWidgetFactory::createHidden(const QString& type)
{
    return createOfType(type, true);
}

// An empty URL means the type is not in the table; for example "Button" misses because only
// "button" matches.
WWidget* WWidgetFactory::createOfType(const QString& type, bool hidden)
{
    const QUrl url = qmlUrl(type);
    if (url.isEmpty())
        return nullptr;
    return createFromUrl(url, hidden);
}

void WWidgetFactory::setRootItem(QObject* pItem)
{
    m_pRootItem = qobject_cast<QQuickItem*>(pItem);
}

QQuickItem* WWidgetFactory::rootItem() const
{
    return m_pRootItem;
}

QQmlContext* WWidgetFactory::context() const
{
    return m_pContext;
}

void WWidgetFactory::setContext(QQmlContext* pContext)
{
    m_pContext = pContext;
    // The faders draw their scale marks through the engine they are made in.
    QQmlEngine* pEngine = pContext ? pContext->engine() : nullptr;
    // The provider is added only when the engine has none under this name, so a repeated
    // setContext with the same engine registers it once.
    if (pEngine && !pEngine->imageProvider(QLatin1String(WScaleImageProvider::providerName)))
        pEngine->addImageProvider(QLatin1String(WScaleImageProvider::providerName), new WScaleImageProvider);
}

QUrl WWidgetFactory::qmlUrl(const QString& type)
{
    // Returns the URL of the first entry whose name matches exactly; for example "slider" gives
    // qrc:/qmlcontrol/QmlFader.qml.
    for (const WidgetType& entry : kWidgetTypes) {
        if (type == QLatin1String(entry.type))
            return QUrl(QLatin1String(kQmlFolder) + QLatin1String(entry.qmlFile));
    }
    return QUrl();
}

// An item without its widget would stay in the scene with nothing to drive
// it, so it goes.
WWidget* WWidgetFactory::createFromUrl(const QUrl& url, bool hidden)
{
    QQuickItem* pItem = loadItem(url, hidden);
    if (!pItem)
        return nullptr;
    WWidget* pWidget = pItem->findChild<WWidget*>(QLatin1String(kWidgetName));
    if (!pWidget) {
        qCWarning(lcWidgets).noquote() << "No widget named \"widget\" in the QML at path: " + url.toString();
        delete pItem;
        return nullptr;
    }
    // setWidget runs first so that the following calls act on the bound item; a hidden widget
    // skips drawItem here.
    pWidget->setWidget(pItem);
    if (!hidden)
        pWidget->drawItem();
    pWidget->attachQmlItem();
    return pWidget;
}

QQuickItem* WWidgetFactory::loadItem(const QUrl& url, bool hidden)
{
    // Both are QPointers, so they also read null once the context or root item has been destroyed.
    if (!m_pContext || !m_pRootItem) {
        qCDebug(lcWidgets).noquote() << "Context and parent not ready for creation of quick item "
                                        "at path: " + url.toString();
        return nullptr;
    }
    QQmlEngine* pEngine = m_pContext->engine();
    if (!pEngine) {
        qCWarning(lcWidgets).noquote() << "QQmlEngine not available for loading of quick item at "
                                          "path: " + url.toString();
        return nullptr;
    }
    // Table URLs use the cached component, while any other URL gets a stack component that is
    // destroyed on return, after its item has been made.
    if (QQmlComponent* pShared = sharedComponent(pEngine, url)) {
        QQuickItem* pItem = createItem(*pShared, hidden);
        if (!pItem)
            warnLoadFailure(*pShared, url);
        return pItem;
    }
    QQmlComponent component(pEngine, url, QQmlComponent::PreferSynchronous);
    QQuickItem* pItem = createItem(component, hidden);
    if (!pItem)
        warnLoadFailure(component, url);
    return pItem;
}

QQmlComponent* WWidgetFactory::sharedComponent(QQmlEngine* pEngine, const QUrl& url)
{
    if (!url.toString().startsWith(QLatin1String(kQmlFolder)))
        return nullptr;
    // operator[] inserts a null QPointer for a new URL, and the reference lets the code below fill
    // that slot in place.
    QPointer<QQmlComponent>& pComponent = m_components[url];
    if (pComponent && pComponent->engine() == pEngine)
        return pComponent;
    // A component from another engine is replaced; if its engine already deleted it, the QPointer
    // is null and the delete does nothing.
    delete pComponent;
    // Parented to the engine, so it is destroyed with that engine and the cached QPointer clears.
    pComponent = new QQmlComponent(pEngine, url, QQmlComponent::PreferSynchronous, pEngine);
    return pComponent;
}

// The item gets its parents before its bindings first run, so that they
// see the scene it lives in once rather than twice.
QQuickItem* WWidgetFactory::createItem(QQmlComponent& component, bool hidden)
{
    // A component that is still loading or has errors gives no item; loadItem then reports it
    // through warnLoadFailure.
    if (!component.isReady())
        return nullptr;
    // completeCreate must follow beginCreate even when the object turns out not to be an item.
    QObject* pObject = component.beginCreate(m_pContext);
    auto* pItem = qobject_cast<QQuickItem*>(pObject);
    if (pItem) {
        // The QObject parent makes the root item own the object; the parent item places it in the
        // visual tree.
        pItem->setParent(m_pRootItem);
        pItem->setParentItem(m_pRootItem);
        if (hidden) {
            pItem->setVisible(false);
            // Set only when the item's QML declares the property, because setProperty on an
            // undeclared name would add a dynamic property instead.
            if (pItem->metaObject()->indexOfProperty(WWidget::pageHiddenProperty) >= 0)
                pItem->setProperty(WWidget::pageHiddenProperty, true);
        }
    }
    component.completeCreate();
    // completeCreate can still report errors, in which case even a valid item is deleted.
    if (pItem && !component.isError())
        return pItem;
    // Whatever was made without giving an item is not kept.
    delete pObject;
    return nullptr;
}

void WWidgetFactory::warnLoadFailure(const QQmlComponent& component, const QUrl& url) const
{
    // No errors and no item means, for example, that the file's root object is not an Item.
    if (!component.isError()) {
        qCWarning(lcWidgets).noquote() << "Creation of QML component yielded null at path: " + url.toString();
        return;
    }
    const QList<QQmlError> errors = component.errors();
    // One warning per QQmlError, each with the URL.
    for (const QQmlError& error : errors) {
        qCWarning(lcWidgets).noquote() << "Error loading QML at path: " + url.toString()
                + " Error message: " + error.toString();
    }
}
