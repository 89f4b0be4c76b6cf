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

#endif // CORESTRING_H
