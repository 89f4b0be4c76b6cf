#ifndef DDOWNLOADDIALOG_H
#define DDOWNLOADDIALOG_H

#include "Ui_DDownloadDialog.h"

#include <QDialog>
#include <QHostAddress>

// Asks for the IPv4 address that the mobile remote app shows in its receive
// mode, one spin box per octet.
class DDownloadDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DDownloadDialog(QWidget* parent = nullptr);

    // Fills the four fields from the address and focuses the first one.
    void setAddress(const QHostAddress& address);
    QHostAddress address() const { return m_address; }
    // Fixes the dialog's size: 400 by 170 where the window allows, else as
    // wide as the window and as high as its wrapped lines need.
    void fitWithin(const QSize& window);

public slots:
    // Builds the address from the four fields.
    void finalize();

private:
    QSpinBox* field(int index) const;

    Ui_DDownloadDialog m_ui;
    QHostAddress m_address;
};

#endif // DDOWNLOADDIALOG_H
