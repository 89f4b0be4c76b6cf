/*
 * Picks the offscreen platform when QT_QPA_PLATFORM is unset or empty, leaving any named platform
 * alone.
 */
#include "BenchPlatform.h"

#include <QTextStream>
#include <QtGlobal>

void BenchPlatform::offscreenUnlessNamed()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTextStream(stderr) << "QT_QPA_PLATFORM is not set: drawing offscreen.\n";
}
