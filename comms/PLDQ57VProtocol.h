#ifndef PLDQ57VPROTOCOL_H
#define PLDQ57VPROTOCOL_H

#include "PProtocol.h"

// The command protocol of the LDQ57V loudspeaker arrays.
class PLDQ57VProtocol : public PProtocol
{
    Q_OBJECT

public:
    PLDQ57VProtocol();
    ~PLDQ57VProtocol() override;

    QString typeName() const override;
};

#endif // PLDQ57VPROTOCOL_H
