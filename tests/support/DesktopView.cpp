/*
 * Drives the real desktop QML screen from a test. The constructor wires a fresh model to a shown
 * frame. The lookups find items by object name, and the mouse helpers turn an item into an event
 * at its centre in scene coordinates. A click or a press calls settle first, so that positioned
 * items have their geometry.
 */
#include "DesktopView.h"

#include "FrameWait.h"
#include "MModel.h"
#include "MQmlInterface.h"
#include "VQmlFrame.h"

#include <QObject>
#include <QQuickItem>
#include <QTest>

namespace sra::test {

DesktopView::DesktopView(const QSize& size)
    : m_pModel(std::make_unique<MModel>())
    , m_pView(std::make_unique<VQmlFrame>())
{
    // Types are registered before setSource, which loads the QML that uses them.
    m_pView->registerQmlTypes(false);
    m_pView->setSetupMenu(QString::fromLatin1(setupEntries));
    m_pView->setSource(QUrl(QStringLiteral("qrc:/qml/QmlDesktop.qml")));
    m_pView->setModel(m_pModel.get());
    m_pModel->initModel();
    m_pModel->setViewProperty("rightClickEnable", false);
    m_pView->resize(size);
    m_pView->show();
    // A view that is never exposed only raises a warning; construction still completes.
    if (!QTest::qWaitForWindowExposed(m_pView.get()))
        qWarning("The desktop view was not exposed.");
}

// The view goes before the model, as in the main window's shut-down.
DesktopView::~DesktopView()
{
    m_pView.reset();
    m_pModel.reset();
}

MQmlInterface* DesktopView::bridge() const
{
    return m_pView->bridge();
}

QQuickItem* DesktopView::canvas() const
{
    return m_pView->rootObject();
}

QQuickItem* DesktopView::topRow() const
{
    return canvas()->property("topRowObject").value<QQuickItem*>();
}

QQuickItem* DesktopView::bottomRow() const
{
    return canvas()->property("bottomRowObject").value<QQuickItem*>();
}

QQuickItem* DesktopView::item(const QString& objectName) const
{
    return itemBelow(canvas(), objectName);
}

QQuickItem* DesktopView::itemBelow(QQuickItem* pFrom, const QString& objectName)
{
    if (!pFrom)
        return nullptr;
    // All direct children are compared before any subtree is searched, so a direct child of that
    // name wins over a deeper match; below that level the first child's subtree is searched first.
    const QList<QQuickItem*> children = pFrom->childItems();
    for (QQuickItem* pChild : children) {
        if (pChild->objectName() == objectName)
            return pChild;
    }
    for (QQuickItem* pChild : children) {
        if (QQuickItem* pFound = itemBelow(pChild, objectName))
            return pFound;
    }
    return nullptr;
}

QList<QQuickItem*> DesktopView::itemsBelow(QQuickItem* pFrom, const QString& objectName)
{
    QList<QQuickItem*> found;
    if (!pFrom)
        return found;
    // Pre-order: each matching child is listed before its own matching descendants.
    for (QQuickItem* pChild : pFrom->childItems()) {
        if (pChild->objectName() == objectName)
            found << pChild;
        found << itemsBelow(pChild, objectName);
    }
    return found;
}

bool DesktopView::settle()
{
    return waitForFrame(m_pView.get());
}

QPoint DesktopView::centreOf(const QQuickItem* pItem) const
{
    // The item's centre is mapped into the scene and rounded; a 100x40 item at scene position
    // 10,20 gives 60,40.
    return pItem->mapToScene(QPointF(pItem->width() / 2, pItem->height() / 2)).toPoint();
}

void DesktopView::click(const QQuickItem* pItem)
{
    if (!settle())
        qWarning("No frame came before a click.");
    QTest::mouseClick(m_pView.get(), Qt::LeftButton, {}, centreOf(pItem));
}

void DesktopView::press(const QQuickItem* pItem)
{
    if (!settle())
        qWarning("No frame came before a press.");
    QTest::mousePress(m_pView.get(), Qt::LeftButton, {}, centreOf(pItem));
}

void DesktopView::release(const QQuickItem* pItem)
{
    QTest::mouseRelease(m_pView.get(), Qt::LeftButton, {}, centreOf(pItem));
}

void DesktopView::setScenes(const QStringList& names)
{
    // The scene objects are children of this local root and are deleted with it on return, after
    // loadSceneMenu has run.
    QObject root;
    for (const QString& name : names) {
        auto* pScene = new QObject(&root);
        pScene->setObjectName(name);
    }
    bridge()->loadSceneMenu(&root);
}

} // namespace sra::test
