#include "WarningNet.h"

#include <QCoreApplication>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <cstdio>

namespace sra::test {

namespace {

WarningNet* g_pCurrent = nullptr;
QMutex g_caughtMutex;
QStringList g_caughtAtExit;

bool onMainThread()
{
    const QCoreApplication* pApplication = QCoreApplication::instance();
    return pApplication && QThread::currentThread() == pApplication->thread();
}

} // namespace

WarningNet::WarningNet(Verdict verdict)
    : m_verdict(verdict)
    , m_pOuter(g_pCurrent)
{
    g_pCurrent = this;
    m_previous = qInstallMessageHandler(&WarningNet::handle);
}

WarningNet::~WarningNet()
{
    qInstallMessageHandler(m_previous);
    g_pCurrent = m_pOuter;
}

bool WarningNet::isQmlWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtWarningMsg)
        return false;
    // console.warn writes to "qml" or "js"; the engine has "qt.qml…" categories.
    const QLatin1String category(context.category ? context.category : "");
    if (category == QLatin1String("qml") || category == QLatin1String("js") || category.startsWith(QLatin1String("qt.qml")))
        return true;
    // The engine's script and binding errors name the file and line, or
    // "<Unknown File>" for code that has none.
    static const QRegularExpression qmlText(QStringLiteral(
        "\\.qml:\\d+|^<Unknown File>|The QML bridge has no property|item declares no property"));
    return qmlText.match(message).hasMatch();
}

int WarningNet::reportCaughtAtExit()
{
    const QMutexLocker lock(&g_caughtMutex);
    for (const QString& message : std::as_const(g_caughtAtExit))
        std::fprintf(stderr, "FAIL!  : An unexpected QML warning outside the test functions: %s\n", qPrintable(message));
    const int count = int(g_caughtAtExit.size());
    g_caughtAtExit.clear();
    return count;
}

void WarningNet::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const WarningNet* pNet = g_pCurrent;
    if (isQmlWarning(type, context, message))
        pNet->judge(message);
    pNet->m_previous(type, context, message);
}

void WarningNet::judge(const QString& message) const
{
    if (m_verdict == Verdict::ByQtTest && onMainThread()) {
        // QtTest's handler, next in line, swallows an expected warning
        // before it looks at this; an unexpected one fails the test.
        QTest::failOnWarning(QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(message))));
        return;
    }
    const QMutexLocker lock(&g_caughtMutex);
    g_caughtAtExit.append(message);
}

} // namespace sra::test
