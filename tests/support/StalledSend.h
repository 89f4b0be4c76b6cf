#ifndef STALLEDSEND_H
#define STALLEDSEND_H

#include "FakeTcpPeer.h"
#include "ScriptedPrompts.h"

#include <functional>
#include <memory>

class MainWindow;
class QProgressDialog;

namespace sra::test {

// The program's progress box while one is up, or null.
QProgressDialog* progressDialog();

// The user, scripted but for the progress box, which is the program's own.
class PromptsWithTheProgressBox : public ScriptedPrompts
{
public:
    std::unique_ptr<UProgress> progress(QWidget* parent, const QString& label, const QString& cancelText,
                                        qint64 maximum) override;
};

// A send to a mobile device that stays under way until the user ends it: the
// open package, as it is on disk, far larger than the sockets' buffers,
// goes to a device on 127.0.0.1 that takes the connection and then nothing.
class StalledSend
{
public:
    // Before anything is open: the prompts give the hall package to
    // File > Open.
    explicit StalledSend(ScriptedPrompts& prompts);

    // File > Open of the package in the window, and the mobile device made
    // ready; false when either failed.
    bool open(MainWindow& window);
    // Send to Mobile Device, from the window's menu, to 127.0.0.1. The user
    // acts from within the send once the box is up; when that has not ended
    // the send, the user leaves, so that it ends.
    void run(MainWindow& window, const std::function<void()>& whileTheBoxIsUp);
    // The send ended as the user's abort: told once, the box gone, and the
    // device saw the connection end before the whole file had come.
    void verifyAborted(const MainWindow& window);

private:
    ScriptedPrompts& m_prompts;
    QString m_package;
    qint64 m_size = 0;
    FakeTcpPeer m_phone;
};

} // namespace sra::test

#endif // STALLEDSEND_H
