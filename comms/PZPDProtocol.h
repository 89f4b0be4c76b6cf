#ifndef PZPDPROTOCOL_H
#define PZPDPROTOCOL_H

#include "PProtocol.h"

// The text command protocol of the processors and of the amplifiers that
// speak it.
class PZPDProtocol : public PProtocol
{
    Q_OBJECT

public:
    PZPDProtocol();
    ~PZPDProtocol() override;

    QString typeName() const override;
};

#endif // PZPDPROTOCOL_H
