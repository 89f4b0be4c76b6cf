#include "UProxySettings.h"

QSettings UProxySettings::store()
{
    return QSettings(QStringLiteral("com.TarvikDavuraverovi"), QStringLiteral("SonmaraRemote"));
}
