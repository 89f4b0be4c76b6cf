#include "Ui_DDownloadDialog.h"

void Ui_DDownloadDialog::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName("DDownloadDialog");
    dialog->resize(400, 170);
    dialog->setMinimumSize(400, 170);
    dialog->setMaximumSize(400, 170);
    dialog->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QFont font = dialog->font();
    font.setPointSize(8);
    dialog->setFont(font);

    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName("buttonBox");
    buttonBox->setGeometry(QRect(310, 20, 81, 61));
    buttonBox->setOrientation(Qt::Vertical);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    groupBox = new QGroupBox(dialog);
    groupBox->setObjectName("groupBox");
    groupBox->setGeometry(QRect(10, 110, 281, 51));

    m_pField1 = makeOctetField(dialog, "m_pField1", 30);
    m_pField2 = makeOctetField(dialog, "m_pField2", 80);
    m_pField3 = makeOctetField(dialog, "m_pField3", 130);
    m_pField4 = makeOctetField(dialog, "m_pField4", 180);

    label_1 = makeLabel(dialog, "label_1", QRect(10, 20, 281, 16));
    label_2 = makeLabel(dialog, "label_2", QRect(10, 40, 281, 16));
    label_3 = makeLabel(dialog, "label_3", QRect(10, 60, 291, 16));
    label_4 = makeLabel(dialog, "label_4", QRect(10, 80, 281, 16));

    retranslateUi(dialog);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

void Ui_DDownloadDialog::retranslateUi(QDialog* dialog)
{
    const char* context = "DDownloadDialog";
    dialog->setWindowTitle(QCoreApplication::translate(context, "Send to Mobile Device"));
    label_1->setText(QCoreApplication::translate(context, "1) Configure wireless network for PC and mobile device."));
    label_2->setText(QCoreApplication::translate(context, "2) Select Receive... from Setup menu on mobile device."));
    label_3->setText(QCoreApplication::translate(context, "3) Enter IP address shown on mobile device in fields below."));
    label_4->setText(QCoreApplication::translate(context, "4) Click OK."));
    groupBox->setTitle(QCoreApplication::translate(context, "Mobile Device IP Address"));
}

QSpinBox* Ui_DDownloadDialog::makeOctetField(QDialog* dialog, const char* name, int x)
{
    auto* field = new QSpinBox(dialog);
    field->setObjectName(name);
    field->setGeometry(QRect(x, 130, 42, 22));
    field->setRange(0, 255);
    return field;
}

QLabel* Ui_DDownloadDialog::makeLabel(QDialog* dialog, const char* name, const QRect& rect)
{
    auto* label = new QLabel(dialog);
    label->setObjectName(name);
    label->setGeometry(rect);
    return label;
}
