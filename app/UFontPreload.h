#ifndef UFONTPRELOAD_H
#define UFONTPRELOAD_H

#include <QStringList>

#include <memory>

class QThread;

// Reads the system's font list, and matches the named families, on a
// thread of its own while the caller goes on: the first text the program
// lays out need not wait for the disk. The font database is shared and
// locked, so whoever asks for a font meanwhile waits for the thread. Waits
// for the thread when it goes. Made after the application object.
class UFontPreload
{
public:
    explicit UFontPreload(const QStringList& families);
    ~UFontPreload();

    UFontPreload(const UFontPreload&) = delete;
    UFontPreload& operator=(const UFontPreload&) = delete;

private:
    std::unique_ptr<QThread> m_pThread;
};

#endif // UFONTPRELOAD_H
