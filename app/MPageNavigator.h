#ifndef MPAGENAVIGATOR_H
#define MPAGENAVIGATOR_H

#include "CControl.h"
#include "MPageScale.h"

#include <QObject>
#include <QPointer>
#include <QString>

class CComposite;
class MSession;
class MShellView;

// Where the user is in the open panel: its scenes and their pages, the
// arrows and region links between them, and the scale and layout the page
// is shown at. It works on the session's panel and design; the screens
// follow through the view's properties and its signals.
class MPageNavigator : public QObject
{
    Q_OBJECT

public:
    MPageNavigator(const MSession& session, MShellView& view);

    bool showScene(const QString& name);
    bool showSceneAt(int index);
    // False, showing nothing, without an open panel or for an index outside
    // its scene's pages.
    bool showPage(int index);
    // Moves by delta pages, wrapping round both ways.
    bool stepPage(int delta);
    bool onArrow(const QString& command);
    bool followRegionLink(const QString& path);

    bool computeViewScale();
    bool updateGeometry();
    bool layoutControls();
    float scale() const { return m_pageScale.scale(); }

    // A panel just read shows its first scene's page, laid out once at the
    // size the window takes for it.
    void showOpened(const CComposite* pPanelRoot);
    // The page shown: the current panel of the open scene, or null.
    CControl* currentPanel() const { return m_pCurrentPanel; }
    // No panel is open any more.
    void forgetPanel();
    // The screens' project properties as they are with no file open.
    void showNothing();

signals:
    // Another page or scene shows: the keys go back to the canvas.
    void resetQMLFocus();
    // A region link was followed: the canvas draws again.
    void reloadCanvas();
    // The canvas may have taken another size: the window fits itself round it.
    void canvasSizeChanged();

private:
    bool multipliesScale() const;
    void setCurrentPanelVisible(bool visible);
    // The current panel's "Panels" container, or null.
    CComposite* currentContainer() const;
    void updatePageCount();
    void updateSceneTitle();
    void updateHeaderTitle();
    void updateSceneMenu();

    const MSession& m_session;
    MShellView& m_view;
    MPageScale m_pageScale;
    QPointer<CControl> m_pCurrentPanel;
};

#endif // MPAGENAVIGATOR_H
