#include "WImagePath.h"

#include "SraLog.h"
#include "UArchive.h"

namespace {

const QString kProgramImages = QStringLiteral("../images/");

// "../images/skins/../../x" would leave the program's images.
bool isProgramImage(const QString& path)
{
    return path.startsWith(kProgramImages) && path.indexOf(QLatin1String(".."), kProgramImages.size()) < 0
        && !path.contains(QLatin1Char(':')) && !path.contains(QLatin1Char('\\'));
}

} // namespace

const QString& WImagePath::defaultImage()
{
    static const QString path = kProgramImages + QStringLiteral("default.png");
    return path;
}

QString WImagePath::resolve(const QString& path)
{
    // The package is searched by file name, whichever folder (or none, or
    // a Windows one) the panel gave with it.
    QString found = path;
    found.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!found.contains(QLatin1Char('/')))
        found.prepend(QLatin1Char('/'));
    if (UArchive::instance()->findFile(found))
        return found;
    if (isProgramImage(path))
        return path;
    qCWarning(lcWidgets).noquote() << "Image" << path << "is neither in the package nor one of the program's images;"
                                   << "showing the default image";
    return defaultImage();
}
