/*
 * Defines each subsystem's logging category under an "sra." name.
 */
#include "SraLog.h"

// The QtWarningMsg threshold keeps debug and info messages off until a logging rule enables them.
Q_LOGGING_CATEGORY(lcCore, "sra.core", QtWarningMsg)
Q_LOGGING_CATEGORY(lcApp, "sra.app", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDocument, "sra.document", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDesign, "sra.design", QtWarningMsg)
Q_LOGGING_CATEGORY(lcComms, "sra.comms", QtWarningMsg)
Q_LOGGING_CATEGORY(lcGwx, "sra.gwx", QtWarningMsg)
Q_LOGGING_CATEGORY(lcWidgets, "sra.widgets", QtWarningMsg)
Q_LOGGING_CATEGORY(lcRooms, "sra.rooms", QtWarningMsg)
Q_LOGGING_CATEGORY(lcStatus, "sra.devicestatus", QtWarningMsg)
