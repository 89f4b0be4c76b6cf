#include "XWellFormedHandler.h"

bool XWellFormedHandler::fatalError(const QXmlParseException& exception)
{
    if (m_parseErrorLine < 0) {
        m_parseErrorLine = exception.lineNumber();
        m_parseErrorColumn = exception.columnNumber();
        m_parseErrorMessage = exception.message();
    }
    return XmlHandler::fatalError(exception);
}
