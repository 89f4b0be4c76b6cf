#ifndef FRAMEWAIT_H
#define FRAMEWAIT_H

class QQuickWindow;

namespace sra::test {

// Waits for the window's next frame. Positioners, repeaters and layouts
// place their items when the frame is prepared, so an item shown or created
// since the last frame may still lie where it was made (often on top of its
// parent's own body): a click meant for it waits for this first.
bool waitForFrame(QQuickWindow* pWindow);

} // namespace sra::test

#endif // FRAMEWAIT_H
