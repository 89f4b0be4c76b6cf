#ifndef MPROJECTSESSION_H
#define MPROJECTSESSION_H

#include <QString>
#include <QtGlobal>

class MModel;
class MPageNavigator;
class QFile;

// The open project's life: a file is checked before anything of the open
// project is given up (a package is staged beside the open one and put in
// place only when it opens), then opened from its panel and design
// members, and closed again. File > Open and receive mode open through the
// same path.
class MProjectSession
{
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

    MProjectSession(MModel& model, MPageNavigator& navigator);

    // Opens a file that passes prepare() in place of the open project, at
    // its first scene, offline; false, changing nothing, otherwise.
    bool replace(const QString& path);
    void close();

    bool readDesign(const QString& path);
    bool loadDesign(const QString& path);
    void clearDesign();
    const QString& designPath() const { return m_designPath; }
    // The file open, as the user chose it; empty with none open.
    const QString& panelPath() const { return m_panelPath; }
    bool isModified() const { return m_modified; }
    void markModified() { m_modified = true; }
    const OpenTimes& lastOpenTimes() const { return m_openTimes; }

private:
    // False, after one box that names the file and why, when it cannot be
    // opened; nothing else changes then. A package whose design would be
    // refused passes, after the design's box: its panel opens without it.
    bool prepare(const QString& path);
    // Reads the file's design and panel, binds and shows it; what cannot be
    // read is reported and leaves no project behind.
    void open(const QString& path);
    // Lets go of the project open before; the canvas shows as the program
    // starts with it.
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

    MModel& m_model;
    MPageNavigator& m_navigator;
    QString m_designPath;
    QString m_panelPath;
    bool m_modified = false;
    // prepare() told the staged package's design refused.
    bool m_designRefused = false;
    OpenTimes m_openTimes;
};

#endif // MPROJECTSESSION_H
