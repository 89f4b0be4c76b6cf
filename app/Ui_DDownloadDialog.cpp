/*
 * Builds the Send to Mobile Device form in code: four wrapped instruction labels, a group of four
 * spin boxes taking 0 to 255 each, and OK and Cancel buttons, stacked in one vertical layout.
 * setupUi must run first, because retranslateUi sets texts on the labels and group box that
 * setupUi creates. The button box's accepted and rejected signals close the dialog through accept
 * and reject.
 */
#include "Ui_DDownloadDialog.h"

// The form keeps its 400 by 170 where that fits; its lines wrap and its
// parts are laid out, so that it also fits a smaller program window
// (DDownloadDialog::fitWithin).
void Ui_DDownloadDialog::setupUi(QDialog* dialog)
{
    // An object name the caller has already set is kept.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName("DDownloadDialog");
    dialog->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QFont font = dialog->font();
    // Eight points is about 11 pixels at 96 dpi and is kept; at 72 dpi it is 8 pixels, below
    // minimumPixelSize, so the check below raises it to 9.
    font.setPointSize(8);
    // Never below a legible size, whatever the screen's resolution.
    if (QFontInfo(font).pixelSize() < minimumPixelSize)
        font.setPixelSize(minimumPixelSize);
    dialog->setFont(font);

    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(4);
    label_1 = makeLabel(dialog, "label_1", layout);
    label_2 = makeLabel(dialog, "label_2", layout);
    label_3 = makeLabel(dialog, "label_3", layout);
    label_4 = makeLabel(dialog, "label_4", layout);

    groupBox = new QGroupBox(dialog);
    groupBox->setObjectName("groupBox");
    auto* fields = new QHBoxLayout(groupBox);
    fields->setContentsMargins(6, 4, 6, 4);
    fields->setSpacing(4);
    m_pField1 = makeOctetField(groupBox, "m_pField1", fields);
    m_pField2 = makeOctetField(groupBox, "m_pField2", fields);
    m_pField3 = makeOctetField(groupBox, "m_pField3", fields);
    m_pField4 = makeOctetField(groupBox, "m_pField4", fields);
    // The stretch keeps the fields packed at the left instead of spread over the group's width.
    fields->addStretch();
    layout->addWidget(groupBox);

    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName("buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttonBox);

    // The texts are set only now, after every widget exists, because retranslateUi dereferences
    // the labels and the group box.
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

QSpinBox* Ui_DDownloadDialog::makeOctetField(QWidget* parent, const char* name, QBoxLayout* layout)
{
    auto* field = new QSpinBox(parent);
    field->setObjectName(name);
    field->setRange(0, 255);
    field->setMinimumWidth(0);
    layout->addWidget(field);
    return field;
}

QLabel* Ui_DDownloadDialog::makeLabel(QDialog* dialog, const char* name, QBoxLayout* layout)
{
    auto* label = new QLabel(dialog);
    label->setObjectName(name);
    // Wrapping lets a long instruction take more lines instead of widening the dialog.
    label->setWordWrap(true);
    layout->addWidget(label);
    return label;
}
