/*
 * Formats the too-large message with the file's size and the 16 MiB limit, one decimal each, in
 * the current locale.
 */
#include "UDocumentLimit.h"

#include "coreString.h"

#include <QLocale>

namespace {
QString sizeText(qint64 size)
{
    return QLocale().formattedDataSize(size, 1, QLocale::DataSizeTraditionalFormat);
}
} // namespace

QString UDocumentLimit::tooLargeText(qint64 size)
{
    return QString(IDS_DOCUMENT_TOO_LARGE).arg(sizeText(size), sizeText(maxBytes));
}
