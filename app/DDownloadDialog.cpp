#include "DDownloadDialog.h"

DDownloadDialog::DDownloadDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_ui.setupUi(this);
}

QSpinBox* DDownloadDialog::field(int index) const
{
    QSpinBox* const fields[] = { m_ui.m_pField1, m_ui.m_pField2, m_ui.m_pField3, m_ui.m_pField4 };
    return fields[index];
}

void DDownloadDialog::setAddress(const QHostAddress& address)
{
    m_address = address;
    const quint32 value = address.toIPv4Address();
    for (int i = 0; i < 4; ++i)
        field(i)->setValue(static_cast<int>((value >> (8 * (3 - i))) & 0xFFu));
    m_ui.m_pField1->setFocus();
    connect(this, &QDialog::accepted, this, &DDownloadDialog::finalize, Qt::UniqueConnection);
}

void DDownloadDialog::finalize()
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<quint32>(field(i)->value() & 0xFF);
    m_address = QHostAddress(value);
}
