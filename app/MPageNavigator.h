#ifndef MPAGENAVIGATOR_H
#define MPAGENAVIGATOR_H

#include "MPageScale.h"

#include <QPointer>
#include <QString>

class CComposite;
class CControl;
class MModel;

// Where the user is in the open panel: its scenes and their pages, the
// arrows and region links between them, and the scale and layout the page
// is shown at. The screens follow through the bridge's properties.
class MPageNavigator
{
public:
    explicit MPageNavigator(MModel& model);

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

private:
    void setCurrentPanelVisible(bool visible);
    // The current panel's "Panels" container, or null.
    CComposite* currentContainer() const;
    void updatePageCount();
    void updateSceneTitle();
    void updateHeaderTitle();
    void updateSceneMenu();

    MModel& m_model;
    MPageScale m_pageScale;
    QPointer<CControl> m_pCurrentPanel;
};

#endif // MPAGENAVIGATOR_H
