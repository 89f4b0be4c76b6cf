#include "MModelServices.h"

#include "SraLog.h"

namespace {
QString g_connectionIndicator;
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

bool MModelServices::followRegionLink(const QString& path)
{
    qCWarning(lcCore).noquote() << "No panels to follow the link" << path << "through.";
    return false;
}

void MModelServices::removeControlFromCurrentPanel(CControl*, bool)
{
}

QString MModelServices::connectionIndicator()
{
    return g_connectionIndicator;
}

void MModelServices::setConnectionIndicator(const QString& image)
{
    g_connectionIndicator = image;
}
