#ifndef MSCREENCOMMANDS_H
#define MSCREENCOMMANDS_H

#include <QString>

// What the QML screens ask of the model through the bridge: moves between
// pages and scenes, the setup menu's commands and the texts the menu's
// boxes show. The shell's model implements it and hands itself to the
// bridge; the bridge knows no more of the model than this.
class MScreenCommands
{
public:
    virtual ~MScreenCommands() = default;

    // The view took another size: the page is fitted and laid out again.
    virtual void fitPage() = 0;
    virtual bool onArrow(const QString& command) = 0;
    virtual bool showScene(const QString& name) = 0;
    // Runs the system command whose translated name the item begins with.
    virtual bool onSetupMenuItem(const QString& item) = 0;
    virtual bool panelSetup() = 0;
    virtual void showStatusMessage(const QString& text) = 0;
    virtual bool hasDeviceStatusDevices() = 0;
    virtual QString fileVersion() const = 0;
    virtual QString projectSummary() const = 0;
    virtual QString networkStatusText() const = 0;
    virtual QString mobileIpText() const = 0;

protected:
    MScreenCommands() = default;
    MScreenCommands(const MScreenCommands&) = default;
    MScreenCommands& operator=(const MScreenCommands&) = default;
};

#endif // MSCREENCOMMANDS_H
