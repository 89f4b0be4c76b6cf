/*
 * Runs each piece of work on the farm's own thread by queuing a lambda to a host QObject moved
 * there, then blocking until it returns. The processors are therefore created, read and destroyed
 * only on that thread. A blocking queued call made from the farm's thread itself would wait on
 * itself, so callers must be on another thread.
 */
#include "FakeProcessorFarm.h"

#include "FakeProcessor.h"

#include <QMetaObject>

#include <sys/syscall.h>
#include <unistd.h>

FakeProcessorFarm::FakeProcessorFarm()
{
    m_thread.setObjectName(QStringLiteral("fakes"));
    // The thread must be running before the blocking calls below, or they would wait forever.
    m_thread.start();
    m_pHost = new QObject;
    m_pHost->moveToThread(&m_thread);
    // The id is read inside the farm's thread, so it names that thread rather than the caller's.
    runInFarm([this] { m_threadId = int(syscall(SYS_gettid)); });
}

FakeProcessorFarm::~FakeProcessorFarm()
{
    // The processors go on their own thread, then the host, before the thread is stopped.
    runInFarm([this] {
        m_processors.clear();
        delete m_pHost;
    });
    m_thread.quit();
    m_thread.wait();
}

template<typename Work>
void FakeProcessorFarm::runInFarm(Work work) const
{
    QMetaObject::invokeMethod(m_pHost, work, Qt::BlockingQueuedConnection);
}

QList<quint16> FakeProcessorFarm::start(int count, bool subscriptions, const QList<QByteArray>& addresses,
                                        const QByteArray& value)
{
    QList<quint16> ports;
    runInFarm([&] {
        for (int i = 0; i < count; ++i) {
            auto pProcessor = std::make_unique<sra::test::FakeProcessor>();
            pProcessor->setSubscriptionsSupported(subscriptions);
            for (const QByteArray& address : addresses)
                pProcessor->setValue(address, value);
            if (!pProcessor->listen()) {
                // One failed listen returns no ports, though the processors started before it stay
                // in the farm.
                ports.clear();
                return;
            }
            ports << pProcessor->port();
            m_processors.push_back(std::move(pProcessor));
        }
    });
    return ports;
}

int FakeProcessorFarm::acceptedCount() const
{
    int accepted = 0;
    runInFarm([&] {
        for (const auto& pProcessor : m_processors)
            accepted += pProcessor->peer().acceptedCount();
    });
    return accepted;
}

qint64 FakeProcessorFarm::messageCount() const
{
    qint64 messages = 0;
    runInFarm([&] {
        for (const auto& pProcessor : m_processors)
            messages += pProcessor->peer().messages().size();
    });
    return messages;
}
