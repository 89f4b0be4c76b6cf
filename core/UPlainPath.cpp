#include "UPlainPath.h"

#include <QDir>

QString UPlainPath::absolute(const QString& path)
{
    // QDir::isAbsolutePath counts a resource path as absolute.
    if (QDir::isAbsolutePath(path) && !path.startsWith(QLatin1Char(':')))
        return QDir::cleanPath(path);
    return QDir::cleanPath(QDir::currentPath() + QLatin1Char('/') + path);
}
