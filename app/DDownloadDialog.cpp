/*
 * Edits an IPv4 address in four spin boxes. setAddress splits the address into octets with
 * IIPAddress and connects accepted to finalize, which writes the boxes back into m_address.
 * address() therefore returns the edited value only after the dialog has been accepted.
 */
#include "DDownloadDialog.h"

#include "IIPAddress.h"

#include <QLayout>

namespace {
constexpr int formWidth = 400;
constexpr int formHeight = 170;
} // namespace

DDownloadDialog::DDownloadDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_ui.setupUi(this);
    fitWithin(QSize(formWidth, formHeight));
}

void DDownloadDialog::fitWithin(const QSize& window)
{
    const int width = qMin(formWidth, window.width());
    // Takes the larger of the capped height and what the layout needs at that width. A 300×100
    // window gives width 300 and at least the layout's wrapped height.
    const int height = qMax(qMin(formHeight, window.height()), layout()->totalHeightForWidth(width));
    setFixedSize(width, height);
}

QSpinBox* DDownloadDialog::field(int index) const
{
    QSpinBox* const fields[] = { m_ui.m_pField1, m_ui.m_pField2, m_ui.m_pField3, m_ui.m_pField4 };
    return fields[index];
}

void DDownloadDialog::setAddress(const QHostAddress& address)
{
    m_address = address;
    IIPAddress octets;
    octets.setAddress(address);
    for (int i = 0; i < 4; ++i)
        field(i)->setValue(octets.octet(i) & 0xFF);
    m_ui.m_pField1->setFocus();
    // With UniqueConnection, repeated setAddress calls still run finalize once per acceptance.
    connect(this, &QDialog::accepted, this, &DDownloadDialog::finalize, Qt::UniqueConnection);
}

void DDownloadDialog::finalize()
{
    IIPAddress octets;
    octets.setAddress(m_address);
    for (int i = 0; i < 4; ++i)
        octets.setOctet(i, static_cast<quint8>(field(i)->value()));
    m_address = octets.address();
}
