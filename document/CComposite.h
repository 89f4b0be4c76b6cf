#ifndef CCOMPOSITE_H
#define CCOMPOSITE_H

#include "CControl.h"

#include <QList>
#include <QString>
#include <QTimer>

class HNode;
class QIODevice;

// A panel control that holds other controls, in order: the root (type
// "Scenes"), a scene (type "Panels"), a panel (type "Controls"). It owns its
// children, remembers the current one, answers the tree queries by asking
// them, scales and centres panels for the screen, and spreads the polling
// of its children over time: one child per 5 ms, so that a panel does not
// send all its read requests at once.
class CComposite : public CControl
{
    Q_OBJECT

public:
    enum PanelKind { UnsetPanel = 0, CompletePanel = 1, TemplatePanel = 2, CustomPanel = 3 };

    CComposite();
    ~CComposite() override;

    void bind() override;
    void clearWidgets() override;
    // One step of the poll sweep: the next child now, the one after it 5 ms
    // later, and so on to the last child.
    bool getState() override;
    // A composite's own sweep decides what it asks for.
    bool pollDueNext() const override { return true; }
    // The item rectangle of a child's "bounds" widget, else the union of
    // the children's.
    QRectF boundingRect() const override;
    void setVisible(bool visible) override;
    // A panel fits its bounding rectangle to the size: by its width on a
    // screen at least twice as high as wide, else by its height. Levels
    // above a panel pass the factor on.
    void applyScaleFactor(float factor, float size, bool scaleX) override;
    void moveBy(const QPointF& offset) override;
    // A custom panel centres its controls (when the canvas asks for it) and
    // answers true; any other composite centres itself when its type is the
    // type, else asks its children, and answers false.
    bool horizCenter(const QString& type, float width) override;
    void linkTransform(int mode) override;
    CControlWidget* findWidgetById(int id) const override;
    CControlWidget* findWidgetByType(const QString& type) const override;
    CControl* findControlByName(const QString& name) override;
    CControl* findControlById(quint32 id) override;
    bool contains(const CControl* pControl) const override;
    // Takes the child in: it counts itself among its transform's users again
    // and tells the drop site holding it that it is occupied.
    void addChild(CControl* pChild) override;
    // Takes the child out, when it is one; with deleteChild it is removed
    // with its widgets, else it lets go of its transform's use and stays
    // alive for whoever holds it.
    void removeChild(CControl* pChild, bool deleteChild) override;
    void clearAll() override;
    CControl* getCurrent(const QString& type) override;
    bool setCurrent(const QString& type, const QString& name) override;
    bool selectPath(QString& path) override;
    int countBound() const override;
    // With exactly one child: its type and tool tip.
    QString getToolTip() const override;
    QString getPath(const CControl* pTarget) const override;
    void setModel(MModelServices* pModel) override;

    int indexOf(const CControl* pChild) const;
    int childCount() const { return int(m_children.size()); }
    CControl* childAt(int index) const;
    int currentIndex() const { return m_currentIndex; }
    // Makes the child at the index the current one; false, changing
    // nothing, for an index outside the children.
    bool setCurrentIndex(int index);

    // "complete", "template" or "custom"; empty to tell it from the
    // children. Only a panel (type "Controls") has a kind.
    void setPanelKind(const QString& kind);
    int panelKind() const { return m_panelKind; }

    bool isPollingEnabled() const { return m_pollingEnabled; }
    void setPollingEnabled(bool enabled) { m_pollingEnabled = enabled; }
    int pollIndex() const { return m_pollIndex; }
    const QTimer& pollTimer() const { return m_pollTimer; }

    // Reads a panel file into this composite, binds every control to its
    // design node and links the transforms. A file that cannot be read or
    // is malformed leaves nothing of itself in the tree, is reported to the
    // user (which file, and where it broke) and answers false. Needs the
    // model (setModel), whose project record, canvas and file version the
    // file fills.
    bool loadFile(HNode* pDesignRoot, const QString& path);
    // The same from an open device; the name stands for it in the report.
    bool loadDevice(HNode* pDesignRoot, QIODevice& device, const QString& name);
    // The model's entry: loadFile with the model, then the model set on the
    // whole tree.
    bool loadProject(const QString& path, HNode* pDesignRoot, MModelServices* pModel);
    // How long the last load took to read the file and to bind what it
    // read, in nanoseconds.
    qint64 lastReadNs() const { return m_lastReadNs; }
    qint64 lastBindNs() const { return m_lastBindNs; }

public slots:
    void onGetStateTimerTimeout();

protected:
    void childDestroyed(CControl* pChild) override;

private:
    // Polls the child at the poll index and arms the timer for the next.
    void pollNextChild();
    // The panel's scale, fitting its bounds to the size.
    void scalePanel(float size, bool scaleX);
    void centreCustomPanel(float width);
    QRectF centringRect() const;
    // Removes every child from the index on.
    void removeChildrenFrom(int index);

    bool m_pollingEnabled = true;
    QList<CControl*> m_children;
    int m_currentIndex = 0;
    int m_panelKind = UnsetPanel;
    int m_pollIndex = 0;
    QTimer m_pollTimer;
    qint64 m_lastReadNs = 0;
    qint64 m_lastBindNs = 0;
};

#endif // CCOMPOSITE_H
