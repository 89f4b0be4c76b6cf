#ifndef UI_DDOWNLOADDIALOG_H
#define UI_DDOWNLOADDIALOG_H

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

// Form of the "Send to Mobile Device" dialog.
class Ui_DDownloadDialog
{
public:
    QDialogButtonBox* buttonBox = nullptr;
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
    static QSpinBox* makeOctetField(QDialog* dialog, const char* name, int x);
    static QLabel* makeLabel(QDialog* dialog, const char* name, const QRect& rect);
};

#endif // UI_DDOWNLOADDIALOG_H
