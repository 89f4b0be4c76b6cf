#ifndef UPROGRESS_H
#define UPROGRESS_H

#include <QtGlobal>

#include <functional>

// A progress box for work that the user may abort, as handed out by
// UPrompts::progress. Deleting it closes the box.
class UProgress
{
public:
    virtual ~UProgress();

    // How far the work has come, between 0 and the maximum given.
    virtual void setValue(qint64 value) = 0;
    // True once the user asked to abort.
    virtual bool wasCanceled() const = 0;
    // Called the moment the user asks to abort (Cancel, Escape), so that
    // work waiting on something else can stop at once.
    virtual void setCancelHandler(std::function<void()> handler) = 0;
};

#endif // UPROGRESS_H
