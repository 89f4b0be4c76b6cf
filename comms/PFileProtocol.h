#ifndef PFILEPROTOCOL_H
#define PFILEPROTOCOL_H

#include "PProtocol.h"

// Moves one control-panel package between this program and a mobile device.
class PFileProtocol : public PProtocol
{
    Q_OBJECT

public:
    PFileProtocol();
    ~PFileProtocol() override;

    QString typeName() const override;
};

#endif // PFILEPROTOCOL_H
