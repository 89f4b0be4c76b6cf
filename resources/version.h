#ifndef VERSION_H
#define VERSION_H

// Program version as shown to the user, and the file version that names the
// settings store and is reported to the screens.
#define VER_PRODUCTVERSION_STR "3.1.18.0"
#define VER_FILEVERSION_STR "3.1"

#endif // VERSION_H
