#include "MModelServices.h"

MModelServices::MModelServices(QObject* parent)
    : QObject(parent)
{
}

MModelServices::~MModelServices() = default;
