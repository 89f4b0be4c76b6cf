#ifndef MPROJECTSESSION_H
#define MPROJECTSESSION_H

#include <QObject>
#include <QString>
#include <QtGlobal>

class MModelServices;
class MPageNavigator;
class MSession;
class MShellView;
class QFile;

// The open project's life: a file is checked before anything of the open
// project is given up (a package is staged beside the open one and put in
// place only when it opens), then opened from its panel and design
// members, and closed again. File > Open and receive mode open through the
// same path. It fills and empties the session; the panel it reads is bound
// to the model services.
class MProjectSession : public QObject
{
    Q_OBJECT

public:
    // How long the stages of the last open took, in nanoseconds: the file
    // checked before anything closed (a package is extracted then), the
    // package put in place, the design read, the panel read, its controls
    // bound, and the first page shown.
    struct OpenTimes
    {
        qint64 check = 0;
        qint64 extract = 0;
        qint64 design = 0;
        qint64 panel = 0;
        qint64 bind = 0;
        qint64 show = 0;
    };

    MProjectSession(MSession& session, MPageNavigator& navigator, MShellView& view, MModelServices& services);

    // Opens a file that passes prepare() in place of the open project, at
    // its first scene, offline; false, changing nothing, otherwise.
    bool replace(const QString& path);
    void close();

    bool readDesign(const QString& path);
    bool loadDesign(const QString& path);
    void clearDesign();
    const OpenTimes& lastOpenTimes() const { return m_openTimes; }

signals:
    // A file passed its check: what is online goes offline before the
    // project closes.
    void aboutToReplace();
    // The project is about to close: what was built on its design lets go.
    void aboutToClose();
    // replace opened this file.
    void fileOpened(const QString& path);
    // An open ended: the connection commands are there for a panel with
    // bound controls.
    void enableConnection(bool enabled);
    // The file is about to be read at the canvas's size: the scene takes
    // it, the window keeps its own until the file's canvas is shown.
    void readAtCanvasSize();
    void selectState(bool selected);
    void ccpState(bool selected);

private:
    // False, after one box that names the file and why, when it cannot be
    // opened; nothing else changes then. A package whose design would be
    // refused passes, after the design's box: its panel opens without it.
    bool prepare(const QString& path);
    // Reads the file's design and panel, binds and shows it; what cannot be
    // read is reported and leaves no project behind.
    void open(const QString& path);
    // Follows close(): the scene is laid out at the canvas the program
    // starts with, for the read.
    void startAfresh(const QString& path);
    void readMembers(const QString& path, bool withDesign);
    void showOpened();
    // The working panel file of the path: a package's extracted panel
    // member, or the file itself; empty (reported) when there is none.
    QString takePanelMember(const QString& path, bool isPackage);
    // The package's design member, or none: a bare panel file has none, nor
    // a package whose design was refused.
    void takeDesignMember(bool fromPackage);
    void showOpenFailure(const QString& text);
    static QString openFailure(const QString& path);
    static QString packageFailure(const QString& path, const QString& shownPath);
    static QString panelFileFailure(QFile& file, const QString& shownPath);
    static QString panelDamage(QFile& file, const QString& shownPath);
    static QString memberShownPath(const QString& shownPackage, const QString& memberPath);
    static QString stagedDesignFailure(const QString& path);

    MSession& m_session;
    MPageNavigator& m_navigator;
    MShellView& m_view;
    MModelServices& m_services;
    // prepare() told the staged package's design refused.
    bool m_designRefused = false;
    OpenTimes m_openTimes;
};

#endif // MPROJECTSESSION_H
