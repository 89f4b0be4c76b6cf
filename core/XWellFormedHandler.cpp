#include "XWellFormedHandler.h"

bool XWellFormedHandler::fatalError(const QXmlParseException& exception)
{
    if (m_parseErrorLine < 0) {
        m_parseErrorLine = exception.lineNumber();
        m_parseErrorColumn = exception.columnNumber();
        m_parseErrorMessage = exception.message();
    }
    // Kept, not logged: whoever parses with this handler tells the failure
    // whole, in its box and its log, and a log line here would tell it twice.
    return false;
}
