#ifndef FILEMENUOPEN_H
#define FILEMENUOPEN_H

class MainWindow;

namespace sra::test {

// Shows the window and chooses File > Open as the user does; the file it
// opens is the one the test's prompts give. False when the window did not
// show or has no such entry.
bool openThroughTheFileMenu(MainWindow& window);

} // namespace sra::test

#endif // FILEMENUOPEN_H
