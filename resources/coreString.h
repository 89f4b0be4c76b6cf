#ifndef CORESTRING_H
#define CORESTRING_H

#include <QCoreApplication>

// User-visible texts and the reply markers passed inside reply texts. Every
// IDS_ name is a translated text; the markers translate to their own key.
#define SRA_TR(text) QCoreApplication::translate("coreString", text)

// Product
#define IDS_PRODUCT_TITLE SRA_TR("Sonmara Remote admin")
#define IDS_VERSION_TEXT SRA_TR("Version 3.1.18.0")
#define IDS_RIGHTS_NOTICE SRA_TR("Copyright (C) Tarvik. All rights reserved.")

// Reply markers of the transports and protocols
#define IDS_NACK_RECEIVED SRA_TR("IDS_NACK_RECEIVED")
#define IDS_UNKNOWN_RECEIVED SRA_TR("IDS_UNKNOWN_RECEIVED")
#define IDS_NETWORK_ERROR SRA_TR("IDS_NETWORK_ERROR")
#define IDS_JSON_PARSING_ERROR_RECEIVED SRA_TR("IDS_JSON_PARSING_ERROR_RECEIVED")

// Transports: connection state texts, appended to a device's line in the
// network status
#define IDS_STATE_OFFLINE_IDLE SRA_TR(" - Offline - Idle")
#define IDS_STATE_OFFLINE_CONNECTING SRA_TR(" - Offline - Connecting")
#define IDS_STATE_ONLINE_RUNNING SRA_TR(" - Online - Running")
#define IDS_STATE_OFFLINE_RECONNECTING SRA_TR(" - Offline - Reconnecting")
#define IDS_STATE_OFFLINE_RESETTING SRA_TR(" - Offline - Resetting")
#define IDS_STATE_UNKNOWN SRA_TR(" - Unknown State")

#endif // CORESTRING_H
