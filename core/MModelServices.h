#ifndef MMODELSERVICES_H
#define MMODELSERVICES_H

#include <QObject>
#include <QString>
#include <QVariant>

class CCanvas;
class CControl;
class IInterface;
class MProject;
class PProtocol;

// The application model as the code below the shell sees it: protocols,
// nodes, controls and widgets hold a model pointer of this type, and the
// shell's model implements it.
class MModelServices : public QObject
{
    Q_OBJECT

public:
    explicit MModelServices(QObject* parent = nullptr);
    ~MModelServices() override;

    // The design file read last; empty while no design has been read.
    virtual const QString& designPath() const = 0;
    virtual MProject* project() const = 0;
    // The page settings of the project; null before the main window set
    // them.
    virtual CCanvas* canvas() const = 0;
    // The version text of the panel file read last.
    virtual void setFileVersion(const QString& version) = 0;
    // Applies a skin or accent by name; the number of images it loaded.
    virtual int loadSkin(const QString& name) = 0;
    virtual QString canvasSkinName() const = 0;
    virtual QString canvasAccentName() const = 0;
    // A property of the QML bridge; invalid when it has none of that name.
    virtual QVariant viewProperty(const char* name) const = 0;
    // Receive mode: shows the receive box and returns once the sender on
    // server has gone or the user cancelled; a cancel reaches the protocol
    // through its connectionClose slot. A model without a receive box
    // returns at once.
    virtual void showReceiveDialog(PProtocol* pProtocol, IInterface* pServer);
    // Shows the panel the backslash-separated path of control names leads
    // to (".." = the parent), or warns that the link leads nowhere; false
    // then. Panel links and regions follow their links through it. A model
    // without panels follows nothing.
    virtual bool followRegionLink(const QString& path);
    // Takes the control out of the panel shown (a drop site lets go of the
    // control it held); deleteControl is passed on to the panel.
    virtual void removeControlFromCurrentPanel(CControl* pControl, bool deleteControl);

    // The image the connection indicator shows now (its path ends in
    // "indicator_red.png", "indicator_ylw.png" or "indicator_grn.png"); one
    // text for the whole program, which the model writes whenever the
    // devices' connection state changes and the connection lamps read.
    static QString connectionIndicator();
    static void setConnectionIndicator(const QString& image);

signals:
    void reloadCanvas();
    void resetCanvas();
    // The connection indicator changed its image.
    void changedStatusIndicator();
};

#endif // MMODELSERVICES_H
