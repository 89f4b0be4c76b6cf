#ifndef PPROTOCOLFACTORY_H
#define PPROTOCOLFACTORY_H

#include <QString>

class PProtocol;

// Makes the protocol of a device from its device type, or the package
// transfer protocol for the type "File".
class PProtocolFactory
{
public:
    PProtocolFactory() = default;
    virtual ~PProtocolFactory();

    // A new protocol, owned by the caller; null for a type that no rule
    // knows. Family names must stand at the very start of the type and
    // match case-sensitively ("LUM-530" is known, "lum" and "XLUM" are not).
    PProtocol* create(const QString& deviceType) const;
};

#endif // PPROTOCOLFACTORY_H
