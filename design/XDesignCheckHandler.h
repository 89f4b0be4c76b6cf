#ifndef XDESIGNCHECKHANDLER_H
#define XDESIGNCHECKHANDLER_H

#include "XWellFormedHandler.h"

// Reads a design file through once and builds nothing: what the design
// reader would refuse (a version too old, XML that is not well-formed) is
// known before an open gives anything up.
class XDesignCheckHandler : public XWellFormedHandler
{
public:
    bool startElement(const QString& namespaceURI, const QString& localName, const QString& qName,
                      const QXmlAttributes& attributes) override;

    // The message for the user when the version was refused; empty otherwise.
    const QString& refusalText() const { return m_refusalText; }

private:
    QString m_refusalText;
};

#endif // XDESIGNCHECKHANDLER_H
