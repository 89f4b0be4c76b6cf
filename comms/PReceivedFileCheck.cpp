/*
 * Judges a received file whole by its kind: an archive must have a header that reads within the
 * file's size, a file over the document limit passes unread, and any other file must parse as XML
 * to its end.
 */
#include "PReceivedFileCheck.h"

#include "UArchive.h"
#include "UArchiveHeader.h"
#include "UDocumentLimit.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

bool fail(QString* pReason, const QString& reason)
{
    if (pReason)
        *pReason = reason;
    return false;
}

} // namespace

bool PReceivedFileCheck::isComplete(const QString& path, QString* pReason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(pReason, file.errorString());
    if (UArchive::isArchive(path)) {
        UArchiveHeader header;
        QString reason;
        if (!header.readHeader(file, file.size(), &reason))
            return fail(pReason, reason);
        return true;
    }
    // The open refuses it, unread, for its size; read here, it would keep
    // the window waiting first.
    if (UDocumentLimit::exceeds(file.size()))
        return true;
    QXmlStreamReader xml(&file);
    // Every token is read until the stream ends or fails, so a file cut off mid-element ends with
    // an error and its message becomes the reason.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return fail(pReason, xml.errorString());
    return true;
}
