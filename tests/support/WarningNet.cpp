#include "WarningNet.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <cstdio>

// QtTest's log, which counts the messages that the running test expects and
// has not yet seen. QtTest fails a test only on warnings it did not expect,
// and offers no public way to ask whether it expected an error.
class QTestLog
{
public:
    static int unhandledIgnoreMessages();
};

namespace sra::test {

namespace {

WarningNet* g_pCurrent = nullptr;
QMutex g_caughtMutex;
QStringList g_caughtAtExit;
QLoggingCategory::CategoryFilter g_rulesFilter = nullptr;
std::atomic<bool> g_optedOut = false;

bool onMainThread()
{
    const QCoreApplication* pApplication = QCoreApplication::instance();
    return pApplication && QThread::currentThread() == pApplication->thread();
}

// Runs the filter in force over every category again.
void refilterCategories()
{
    QLoggingCategory::installFilter(QLoggingCategory::installFilter(nullptr));
}

} // namespace

WarningNet::WarningNet(Verdict verdict)
    : m_verdict(verdict)
    , m_pOuter(g_pCurrent)
{
    g_pCurrent = this;
    m_previous = qInstallMessageHandler(&WarningNet::handle);
    if (!m_pOuter) {
        // The filter that applies the rules, which the net's filter runs first.
        g_rulesFilter = QLoggingCategory::installFilter(nullptr);
        QLoggingCategory::installFilter(&WarningNet::keepWarningsOn);
    }
}

WarningNet::~WarningNet()
{
    if (!m_pOuter)
        QLoggingCategory::installFilter(g_rulesFilter);
    qInstallMessageHandler(m_previous);
    g_pCurrent = m_pOuter;
}

bool WarningNet::isScriptMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtWarningMsg && type != QtCriticalMsg)
        return false;
    // console.warn and console.error write to "qml" or "js" unless given a
    // category; the engine has "qt.qml…" categories.
    const QLatin1String category(context.category ? context.category : "");
    if (category == QLatin1String("qml") || category == QLatin1String("js") || category.startsWith(QLatin1String("qt.qml")))
        return true;
    // Whatever the category, the engine names the document that a message
    // comes from: a script's error or a console call in a category of its own.
    static const QRegularExpression scriptDocument(QStringLiteral("\\.(qml|js|mjs)$"));
    if (context.file && scriptDocument.match(QLatin1String(context.file)).hasMatch())
        return true;
    // The engine's script and binding errors name the file and line, or
    // "<Unknown File>" for code that has none.
    static const QRegularExpression scriptText(QStringLiteral(
        "\\.(qml|js|mjs):\\d+|^<Unknown File>|The QML bridge has no property|item declares no property"));
    return scriptText.match(message).hasMatch();
}

int WarningNet::reportCaughtAtExit()
{
    const QMutexLocker lock(&g_caughtMutex);
    for (const QString& message : std::as_const(g_caughtAtExit))
        std::fprintf(stderr, "FAIL!  : An unexpected QML message outside the test functions: %s\n", qPrintable(message));
    const int count = int(g_caughtAtExit.size());
    g_caughtAtExit.clear();
    return count;
}

void WarningNet::setOptedOut(bool optedOut)
{
    g_optedOut = optedOut;
    refilterCategories();
}

void WarningNet::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const WarningNet* pNet = g_pCurrent;
    if (isScriptMessage(type, context, message))
        pNet->judge(type, context, message);
    else
        pNet->m_previous(type, context, message);
}

// After the rules have had their say, warnings and errors stay on, so that
// no rule can hide a message from the net.
void WarningNet::keepWarningsOn(QLoggingCategory* category)
{
    g_rulesFilter(category);
    if (g_optedOut)
        return;
    category->setEnabled(QtWarningMsg, true);
    category->setEnabled(QtCriticalMsg, true);
}

void WarningNet::judge(QtMsgType type, const QMessageLogContext& context, const QString& message) const
{
    if (m_verdict == Verdict::ByQtTest && onMainThread() && QTest::currentTestFunction()) {
        if (type == QtCriticalMsg) {
            judgeError(context, message);
            return;
        }
        // QtTest's handler, next in line, swallows an expected warning
        // before it looks at this; an unexpected one fails the test.
        QTest::failOnWarning(QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(message))));
    } else {
        const QMutexLocker lock(&g_caughtMutex);
        g_caughtAtExit.append(message);
    }
    m_previous(type, context, message);
}

// QtTest's handler swallows an expected error; one that it shows fails the
// test here.
void WarningNet::judgeError(const QMessageLogContext& context, const QString& message) const
{
    const int expectedBefore = QTestLog::unhandledIgnoreMessages();
    m_previous(QtCriticalMsg, context, message);
    if (QTestLog::unhandledIgnoreMessages() < expectedBefore)
        return;
    const QByteArray failure = "Received an error that resulted in a failure:\n" + message.toUtf8();
    QTest::qFail(failure.constData(), context.file, context.line);
}

} // namespace sra::test
