/*
 * Declares the form's widgets as public pointers. They are null until setupUi creates them as
 * children of the dialog, which then owns them. The form object itself deletes nothing.
 * minimumPixelSize sets a floor for the font that setupUi picks, and each private helper makes one
 * widget and adds it to the given layout.
 */
#ifndef UI_DDOWNLOADDIALOG_H
#define UI_DDOWNLOADDIALOG_H

#include <QCoreApplication>
#include <QDialog>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

// Form of the "Send to Mobile Device" dialog.
class Ui_DDownloadDialog
{
public:
    // The smallest text the form draws, in pixels.
    static constexpr int minimumPixelSize = 9;

    QDialogButtonBox* buttonBox = nullptr;
    // The four fields are laid out left to right in this order.
    QSpinBox* m_pField1 = nullptr;
    QSpinBox* m_pField2 = nullptr;
    QSpinBox* m_pField3 = nullptr;
    QSpinBox* m_pField4 = nullptr;
    QLabel* label_1 = nullptr;
    QLabel* label_2 = nullptr;
    QLabel* label_3 = nullptr;
    QLabel* label_4 = nullptr;
    QGroupBox* groupBox = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);

private:
    static QSpinBox* makeOctetField(QWidget* parent, const char* name, QBoxLayout* layout);
    static QLabel* makeLabel(QDialog* dialog, const char* name, QBoxLayout* layout);
};

#endif // UI_DDOWNLOADDIALOG_H
