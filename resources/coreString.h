/*
 * Each IDS_ macro calls QCoreApplication::translate in the context "coreString" at the place where
 * it is used, so each use looks up whatever translator is installed at that moment. Texts that end
 * in a blank, a colon or a line break are prefixes that a caller completes. Texts with %1 to %3
 * are filled in with QString::arg.
 */
#ifndef CORESTRING_H
#define CORESTRING_H

#include <QCoreApplication>

// User-visible texts and the reply markers passed inside reply texts. Every
// IDS_ name is a translated text; the markers translate to their own key.
#define SRA_TR(text) QCoreApplication::translate("coreString", text)

// Product
#define IDS_PRODUCT_TITLE SRA_TR("Sonmara Remote admin")
// The number is written into the text itself, so it must be changed by hand together with
// VER_PRODUCTVERSION_STR.
#define IDS_VERSION_TEXT SRA_TR("Version 3.1.18.0")
#define IDS_RIGHTS_NOTICE SRA_TR("Copyright (C) Tarvik. All rights reserved.")

// Reply markers of the transports and protocols
#define IDS_NACK_RECEIVED SRA_TR("IDS_NACK_RECEIVED")
// When no translation is loaded, translate returns the source text, so each marker comes back as
// its own name.
#define IDS_UNKNOWN_RECEIVED SRA_TR("IDS_UNKNOWN_RECEIVED")
#define IDS_NETWORK_ERROR SRA_TR("IDS_NETWORK_ERROR")
#define IDS_JSON_PARSING_ERROR_RECEIVED SRA_TR("IDS_JSON_PARSING_ERROR_RECEIVED")

// Transports: connection state texts, appended to a device's line in the
// network status
#define IDS_STATE_OFFLINE_IDLE SRA_TR(" - Offline - Idle")
// The leading " - " is kept in every state text so that the text can be appended straight after a
// device's name, giving for example "name - Offline - Connecting". A translation that drops the
// blank would join the two.
#define IDS_STATE_OFFLINE_CONNECTING SRA_TR(" - Offline - Connecting")
#define IDS_STATE_ONLINE_RUNNING SRA_TR(" - Online - Running")
#define IDS_STATE_OFFLINE_RECONNECTING SRA_TR(" - Offline - Reconnecting")
#define IDS_STATE_OFFLINE_RESETTING SRA_TR(" - Offline - Resetting")
#define IDS_STATE_UNKNOWN SRA_TR(" - Unknown State")

// Package archive
#define IDS_ARCHIVE_REMOVE_FAILED SRA_TR("Unable to remove the existing directory at: ")
// The trailing ": " comes before the path that the caller appends, for example "Could not change
// into directory: /some/folder".
#define IDS_ARCHIVE_NO_PARENT SRA_TR("Could not access parent directory of: ")
#define IDS_ARCHIVE_CREATE_FAILED SRA_TR("Failed to create the directory: ")
#define IDS_ARCHIVE_ENTER_FAILED SRA_TR("Could not change into directory: ")
#define IDS_ARCHIVE_ADMIN_HINT SRA_TR("Try running this application with Administrator priveleges.")
#define IDS_ARCHIVE_CANNOT_OPEN SRA_TR("Could not open the package: ")
#define IDS_ARCHIVE_DAMAGED SRA_TR("The package is damaged and cannot be opened: ")
#define IDS_ARCHIVE_NO_FOLDER SRA_TR("The package could not be extracted: no folder could be made for its files.")
#define IDS_ARCHIVE_NOT_OURS SRA_TR("The folder holds files that this application did not put there; they are left as they are.")
// %1 receives the member's name through QString::arg.
#define IDS_ARCHIVE_DAMAGED_MEMBER SRA_TR("Its file %1 is damaged.")
#define IDS_NOT_A_PANEL_FILE SRA_TR("The file is not a control-panel package or panel file: ")
#define IDS_ARCHIVE_IS_ZIP SRA_TR("The file is a ZIP archive, not a control-panel package: ")
#define IDS_ARCHIVE_MEMBERS_EMPTIED SRA_TR("These files of the package are damaged and were left empty:")
#define IDS_ARCHIVE_MEMBERS_REFUSED SRA_TR("These files of the package were not extracted:")
#define IDS_ARCHIVE_MEMBER_UNWRITTEN SRA_TR("it could not be written to the extraction folder")
// %1 is the count of members not listed, for example "and 3 more".
#define IDS_ARCHIVE_MORE_MEMBERS SRA_TR("and %1 more")
#define IDS_ARCHIVE_TOO_LARGE SRA_TR("The package cannot be opened: ")
#define IDS_ARCHIVE_LARGE_MEMBER SRA_TR("Its file %1 is too large to be read.")
// The first arg() fills %1 with the size found and the second fills %2 with the limit, in that
// order.
#define IDS_DOCUMENT_TOO_LARGE SRA_TR("It holds %1, more than the %2 a panel or design file may hold.")

// Project information
#define IDS_PROJECT_FACILITY SRA_TR("Facility\n")
// Each caption ends in a line break, so whatever the caller appends starts on the next line.
#define IDS_PROJECT_BUSINESS_MANAGER SRA_TR("Business Manager\n")
#define IDS_PROJECT_ENGINEER SRA_TR("Engineer\n")
#define IDS_PROJECT_CUSTOMER SRA_TR("Customer\n")

// Design model: node categories and captions
#define IDS_CATEGORY_BLOCKS SRA_TR("Blocks")
#define IDS_CATEGORY_GROUPS SRA_TR("Groups")
#define IDS_CATEGORY_PARAMETER_SETS SRA_TR("ParameterSets")
#define IDS_CATEGORY_PARAMETER_SET_LISTS SRA_TR("ParameterSetLists")
#define IDS_ANALOG_IO SRA_TR("Analog I/O")
#define IDS_DIGITAL_IO SRA_TR("Digital I/O")
#define IDS_DANTE_IO SRA_TR("Dante I/O")

// Room combining: design node titles and categories
#define IDS_RCGROUP SRA_TR("RCGroup")
#define IDS_CATEGORY_RCGROUPS SRA_TR("RCGroups")
#define IDS_RCROOM SRA_TR("RCRoom")
#define IDS_CATEGORY_RCROOMS SRA_TR("RCRooms")

// Design-file reader
#define IDS_DESIGN_OPEN_ERROR_TITLE SRA_TR("Open Sonmara Designer File Error")
#define IDS_DESIGN_VERSION_CANNOT_OPEN SRA_TR("Sonmara Remote builder cannot open this file. (version: ")
// The backslashes continue the macro, and the adjacent literals join into one source text, which
// is then the whole translation key. The text opens with ")" to close the "(version: " of the text
// above. A caller puts the version between the two texts, giving "...(version: X)" followed by
// this advice.
#define IDS_DESIGN_VERSION_TOO_OLD                                                                                     \
    SRA_TR(")\n\nSonmara Designer files saved in a version earlier than Sonmara v4.2 can't be opened. If your file "  \
           "is from an earlier version, please visit the Tarvik support web site to download the latest version of "  \
           "Sonmara Designer.\n\nOnce you have installed the latest version of Sonmara Designer, open the design "     \
           "file and re-save it. This will update the file to the newest format which can then be opened in Sonmara " \
           "Remote builder. Also ensure that your system devices have been updated to the latest firmware "           \
           "(System->Update Firmware). ")
#define IDS_DESIGN_FILE_UNREADABLE SRA_TR("Sonmara Remote builder cannot read the design file:\n")
#define IDS_DESIGN_FILE_DAMAGED SRA_TR("Sonmara Remote builder cannot read the design file, it is damaged:\n")
#define IDS_DESIGN_FILE_TOO_LARGE SRA_TR("Sonmara Remote builder cannot read the design file, it is too large:\n")
// %1 is the line, %2 the column and %3 the reader's message. The two line breaks set this part off
// below the file name.
#define IDS_DESIGN_ERROR_AT SRA_TR("\n\nLine %1, column %2: %3")

// Panel-file reader
#define IDS_PANEL_OPEN_ERROR_TITLE SRA_TR("Open Control Panel File Error")
// The text ends in ":\n", so the file path that follows stands on its own line.
#define IDS_PANEL_FILE_UNREADABLE SRA_TR("Sonmara Remote admin cannot read the panel file:\n")
#define IDS_PANEL_FILE_DAMAGED SRA_TR("Sonmara Remote admin cannot read the panel file, it is damaged:\n")
#define IDS_PANEL_FILE_TOO_LARGE SRA_TR("Sonmara Remote admin cannot read the panel file, it is too large:\n")
#define IDS_PACKAGE_NO_PANEL SRA_TR("The package holds no panel file (.cpf): ")
#define IDS_PANEL_FILE_EMPTY SRA_TR("The file is empty, it is not a control-panel package or panel file: ")

#endif // CORESTRING_H
