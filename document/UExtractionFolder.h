#ifndef UEXTRACTIONFOLDER_H
#define UEXTRACTIONFOLDER_H

#include <QString>

// The folder a package is extracted to, and the only folder the package
// reader ever removes. A package is extracted into a fresh staging folder
// beside it, which replaces it only once the package has been read whole, so
// that a package that fails leaves the previous one as it was. A folder is
// the program's own when it carries the marker file; any other folder of
// that name (a user's "Archive", a link) is left alone and the package goes
// to the fallback place instead.
class UExtractionFolder
{
public:
    UExtractionFolder();
    // Removes a staging folder that was not put in place.
    ~UExtractionFolder();
    UExtractionFolder(const UExtractionFolder&) = delete;
    UExtractionFolder& operator=(const UExtractionFolder&) = delete;

    // The file that marks a folder as the program's own.
    static QString markerName();
    // The folder below the extraction folder that keeps a copy of a package
    // opened from inside it.
    static QString packageFolderName();
    // Whether a member's path below the folder would touch the marker or
    // the package copy.
    static bool isReserved(const QString& relativePath);

    // "Archive" under the folder of the setting "Path/Archive" (relative
    // paths start at the working folder), or under the program's own data
    // folder when the setting is not set.
    static QString archiveDirName();

    // Makes a staging folder beside the extraction folder, or beside
    // "Archive" in the Documents folder when the first place cannot be used.
    // False when neither can; errorText() then tells the user why.
    bool prepare();
    const QString& stagingPath() const { return m_staging; }
    // The folder the staging folder will replace.
    const QString& targetPath() const { return m_target; }
    // Whether the file lies inside the folder that will be replaced.
    bool holds(const QString& path) const;
    // Puts the staging folder in the place of the extraction folder and
    // removes the one it replaces. False (see errorText) when that fails;
    // the old folder then stays.
    bool commit();

    const QString& errorText() const { return m_errorText; }

private:
    enum Problem { NoProblem, NoParent, NotOurs, NotCreated, NotEntered };

    Problem tryPlace(const QString& target);
    void report(Problem problem, const QString& target);
    static QString problemText(Problem problem);
    static bool isOurs(const QString& folder);
    static bool isTaken(const QString& path);
    static QString freeSibling(const QString& target, const QString& kind);
    static void removeLeftovers(const QString& target);

    QString m_target;
    QString m_staging;
    QString m_errorText;
    bool m_committed = false;
};

#endif // UEXTRACTIONFOLDER_H
