/*
 * Turns a design element's type name into a new node of the class that handles it, passing the
 * card type to the I/O classes. Names are compared case-sensitively against fixed lists. Empty and
 * skipped names give null, and any name not listed gives a generic block. Each call allocates a
 * new node, and the factory keeps no reference to it.
 */
#include "HNodeFactory.h"

#include "HAudioIO.h"
#include "HBlock.h"
#include "HChassis.h"
#include "HDante.h"
#include "HGroup.h"
#include "HMirabus.h"
#include "HParameterSet.h"
#include "HParameterSetList.h"
#include "HRCGroup.h"
#include "HRCRoom.h"

#include <QStringList>

HNodeFactory::~HNodeFactory() = default;

HNode* HNodeFactory::create(const QString& typeName, const QString& cardType) const
{
    static const QStringList processors = { QStringLiteral("LUM"),    QStringLiteral("TamsellLum"),
                                            QStringLiteral("Skerrow"), QStringLiteral("Vo6190"),
                                            QStringLiteral("Vo53AEC"), QStringLiteral("Vo770c") };
    static const QStringList inputs = { QStringLiteral("Input"), QStringLiteral("PstnRx"), QStringLiteral("VoipRx"),
                                        QStringLiteral("UsbRx") };
    static const QStringList outputs = { QStringLiteral("Output"), QStringLiteral("PstnTx"), QStringLiteral("VoipTx"),
                                         QStringLiteral("UsbTx") };
    static const QStringList links = { QStringLiteral("MirabusTx"), QStringLiteral("Tessbus") };
    static const QStringList skipped = { QStringLiteral("Pondlet"), QStringLiteral("Serialin"),
                                         QStringLiteral("Serialout"), QStringLiteral("GPO"),
                                         QStringLiteral("GPI"),       QStringLiteral("DeviceNode") };

    // Null means no node is made for this element.
    if (typeName.isEmpty() || skipped.contains(typeName))
        return nullptr;
    if (processors.contains(typeName))
        return new HChassis;
    // The processor names all build a default chassis; only "Zel" passes its type name to the
    // chassis constructor.
    if (typeName == QLatin1String("Zel"))
        return new HChassis(typeName);
    if (inputs.contains(typeName))
        return new HAudioIO(cardType, HAudioIO::Input);
    if (outputs.contains(typeName))
        return new HAudioIO(cardType, HAudioIO::Output);
    // "MirabusTx" and "Tessbus" build the same link class and differ only in the element name.
    if (links.contains(typeName))
        return new HMirabus;
    if (typeName == QLatin1String("DanteRx"))
        return new HDante(cardType, HAudioIO::Input);
    if (typeName == QLatin1String("DanteTx"))
        return new HDante(cardType, HAudioIO::Output);
    if (typeName == QLatin1String("Group"))
        return new HGroup;
    if (typeName == QLatin1String("RCGroup"))
        return new HRCGroup;
    if (typeName == QLatin1String("RCRoom"))
        return new HRCRoom;
    if (typeName == QLatin1String("ParameterSet"))
        return new HParameterSet;
    if (typeName == QLatin1String("PanelList"))
        return new HParameterSetList;
    // Any other name falls through to a generic block, including a differently cased listed name:
    // "input" yields an HBlock, not an input.
    return new HBlock;
}
