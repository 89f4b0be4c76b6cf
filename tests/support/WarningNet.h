#ifndef WARNINGNET_H
#define WARNINGNET_H

#include <QString>
#include <QTest>
#include <QtGlobal>

namespace sra::test {

// Fails the test on a warning or error from QML or its scripts (a script
// error in a .qml or .js file, a binding on an undefined name, console.warn
// or console.error under any logging category) or on a name that the QML
// bridge or a widget's item does not have, unless the test expects it with
// QTest::ignoreMessage. Whatever the logging category, data tag or output
// format: it looks at the message and the file it comes from, not at the
// printed line.
//
// While it is on, filter rules cannot switch warnings or errors off. A test
// installs a message handler only through WarningLog, which passes every
// message on (the build checks it: cmake/CheckMessageHandlers.cmake), or
// takes the net off by name with a WarningNetOptOut.
class WarningNet
{
public:
    // Who gives the verdict on a message caught: QtTest, which fails the
    // running test unless the test expects the message; or the run's end,
    // for those that come outside the test functions or off the main thread.
    enum class Verdict { ByQtTest, AtExit };

    explicit WarningNet(Verdict verdict);
    ~WarningNet();
    WarningNet(const WarningNet&) = delete;
    WarningNet& operator=(const WarningNet&) = delete;

    static bool isScriptMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);

    // Tells and counts the messages caught for the run's end.
    static int reportCaughtAtExit();

    // Lets filter rules switch warnings and errors off again (see
    // WarningNetOptOut), or holds them on.
    static void setOptedOut(bool optedOut);

    // QTest::qExec, with the net over the whole life of the test object.
    template<class TestObject>
    static int exec(int argc, char** argv);

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
    static void keepWarningsOn(QLoggingCategory* category);
    void judge(QtMsgType type, const QMessageLogContext& context, const QString& message) const;
    void judgeError(const QMessageLogContext& context, const QString& message) const;

    Verdict m_verdict;
    QtMessageHandler m_previous = nullptr;
    WarningNet* m_pOuter = nullptr;
};

template<class TestObject>
int WarningNet::exec(int argc, char** argv)
{
    const WarningNet outsideTheTests(Verdict::AtExit);
    int failures = 0;
    {
        TestObject testObject;
        QTest::qInit(&testObject, argc, argv);
        {
            // On top of the handler that QtTest installs when it starts.
            const WarningNet duringTheTests(Verdict::ByQtTest);
            failures = QTest::qRun();
        }
        QTest::qCleanup();
    }
    return qMin(failures + reportCaughtAtExit(), 127);
}

} // namespace sra::test

#endif // WARNINGNET_H
