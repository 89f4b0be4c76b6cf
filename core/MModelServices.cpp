/*
 * Gives the model interface its fallbacks for a model without dialogs or panels. It keeps the
 * connection indicator image in one static shared by the whole process.
 */
#include "MModelServices.h"

#include "SraLog.h"

namespace {
QString& indicatorImage()
{
    // Built on first use and empty until a setter writes it; every caller reads the same text.
    static QString path;
    return path;
}
} // namespace

MModelServices::MModelServices(QObject* parent)
    : QObject(parent)
{
}

MModelServices::~MModelServices() = default;

void MModelServices::showReceiveDialog(PProtocol*, IInterface*)
{
    qCWarning(lcCore) << "No receive box: the model does not wait for a sender.";
}

bool MModelServices::followRegionLink(const QString&)
{
    return true;
}

void MModelServices::removeControlFromCurrentPanel(CControl*, bool)
{
}

QString MModelServices::connectionIndicatorImage()
{
    return indicatorImage();
}

void MModelServices::setConnectionIndicatorImage(const QString& path)
{
    indicatorImage() = path;
}
