#ifndef UQTPROMPTSBOX_H
#define UQTPROMPTSBOX_H

#include <QMessageBox>

// A message box that lies over the window it belongs to: a long text, even
// an unbroken path, is wrapped to the window's width where the box can be
// that narrow (never inside a network address), and the box is centred
// over the window.
class UQtPromptsBox : public QMessageBox
{
public:
    UQtPromptsBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                  QWidget* parent, Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    // The text with a break allowed inside every word too long for a line.
    static QString breakable(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Text copied from the box, however the platform copies it, reads as
    // given: the breaks are taken out again.
    void unbreakCopiedText();
    void placeOverWindow();
    void fitWithinWindow(const QWidget* pWindow);
    void centreOver(const QWidget* pWindow);
};

#endif // UQTPROMPTSBOX_H
