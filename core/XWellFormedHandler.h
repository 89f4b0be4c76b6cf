#ifndef XWELLFORMEDHANDLER_H
#define XWELLFORMEDHANDLER_H

#include "XmlHandler.h"

// Keeps where a document first broke the rules of XML. On its own it builds
// nothing: the check a panel file passes before it replaces the open one;
// the panel reader and the design check build on it. Where it broke is
// for the caller to tell: nothing is logged here.
class XWellFormedHandler : public XmlHandler
{
public:
    bool fatalError(const QXmlParseException& exception) override;

    // Where and why the XML could not be read; -1 while it could.
    int parseErrorLine() const { return m_parseErrorLine; }
    int parseErrorColumn() const { return m_parseErrorColumn; }
    const QString& parseErrorMessage() const { return m_parseErrorMessage; }

private:
    int m_parseErrorLine = -1;
    int m_parseErrorColumn = -1;
    QString m_parseErrorMessage;
};

#endif // XWELLFORMEDHANDLER_H
