#ifndef ACTIONBYTEXT_H
#define ACTIONBYTEXT_H

#include <QString>

class QAction;
class QObject;

namespace sra::test {

// The window's action whose text (with its "&" marks) is that one, or null:
// the menus are driven as the user drives them.
QAction* actionByText(const QObject& window, const QString& text);

} // namespace sra::test

#endif // ACTIONBYTEXT_H
