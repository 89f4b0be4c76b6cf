// Opens generated packages with the program's reader, each in a child
// process of its own, so that its peak memory is its own (what it prints:
// its --help, in main).
//
//   bench_archive                     generate, open and print
//   bench_archive --open <package>    (the child) open one package
#include "BenchArguments.h"
#include "UArchive.h"
#include "UArchiveHeader.h"
#include "UArchiveWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtEndian>

#include <ctime>

#include <zlib.h>

namespace {

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// The member reader warns about nothing in these packages; whatever it says
// is shown.
void quietDebug(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        QTextStream(stderr) << message << "\n";
}

// A memory figure of the process from /proc/self/status, in KiB.
qint64 statusKiB(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Processor time of the process so far, in ms: on a busy machine a truer
// figure than the time on the clock.
double cpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

qint64 peakKiB()
{
    return statusKiB("VmHWM:");
}

// What the member table alone takes, read into a header of its own.
qint64 tableKiB(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    UArchiveHeader header;
    const qint64 before = statusKiB("VmRSS:");
    if (!header.readHeader(file, file.size()))
        return -1;
    return statusKiB("VmRSS:") - before;
}

int openInChild(const QString& path)
{
    qInstallMessageHandler(quietDebug);
    const qint64 table = tableKiB(path);
    const qint64 baseline = peakKiB();
    QString times;
    for (int round = 0; round < 2; ++round) {
        QElapsedTimer timer;
        const double cpuBefore = cpuMs();
        timer.start();
        if (!UArchive::instance()->open(path)) {
            QTextStream(stderr) << UArchive::instance()->errorString() << "\n";
            return 1;
        }
        times += QStringLiteral(" %1/%2").arg(timer.nsecsElapsed() / 1e6, 0, 'f', 0).arg(cpuMs() - cpuBefore, 0, 'f', 0);
        if (!UArchive::instance()->warningString().isEmpty()) {
            QTextStream(stderr) << UArchive::instance()->warningString() << "\n";
            return 1;
        }
    }
    out() << times.trimmed() << " " << baseline << " " << peakKiB() << " " << table << "\n";
    return 0;
}

// Bytes of about two bits of entropy each, like a bitmap with few colours:
// they deflate to about a third.
QByteArray patternBytes(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint64 state = 0x9E3779B97F4A7C15ull;
    static const char palette[] = "\x00\x40\x80\xff";
    for (qint64 i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        bytes[i] = palette[state & 3];
    }
    return bytes;
}

// A data block as qCompress writes it, deflated fast.
QByteArray block(const QByteArray& content)
{
    uLongf size = compressBound(uLong(content.size()));
    QByteArray compressed(qsizetype(size) + 4, Qt::Uninitialized);
    qToBigEndian(quint32(content.size()), compressed.data());
    compress2(reinterpret_cast<Bytef*>(compressed.data() + 4), &size,
              reinterpret_cast<const Bytef*>(content.constData()), uLong(content.size()), Z_BEST_SPEED);
    compressed.resize(qsizetype(size) + 4);
    return compressed;
}

// 65,536 members of one byte, their names padded so that the package comes
// to about 10 MB, in 256 folders.
QByteArray manySmallMembers()
{
    UArchiveWriter writer;
    for (int i = 0; i < 65536; ++i) {
        QString name = QStringLiteral("/images/set-%1/member-%2-").arg(i / 256, 3, 10, QLatin1Char('0')).arg(i, 5, 10, QLatin1Char('0'));
        name += QString(67 - name.size() - 4, QLatin1Char('x')) + QStringLiteral(".png");
        writer.addMember(name, QByteArray(1, char(i)));
    }
    return writer.toByteArray();
}

// 65,536 members with the shortest names, every record pointing at one
// block: the member table is nearly the whole file.
QByteArray shortestNames()
{
    UArchiveWriter writer;
    writer.addMember(QStringLiteral("/0"), QByteArray(1, 'x'));
    QList<UArchiveWriter::Record> records = writer.layout();
    const UArchiveWriter::Record shared = records.constFirst();
    records.clear();
    quint32 tableEnd = 8;
    for (int i = 0; i < 65536; ++i) {
        UArchiveWriter::Record record;
        record.name = QLatin1Char('/') + QString::number(i, 36);
        record.nameLength = quint32(record.name.size());
        record.size = shared.size;
        tableEnd += 12 + 2 * record.nameLength;
        records.append(record);
    }
    for (UArchiveWriter::Record& record : records)
        record.offset = tableEnd;
    records.first().block = shared.block;
    return UArchiveWriter::serialize(quint32(records.size()), records);
}

QByteArray largeMembers(int count, const QByteArray& dataBlock)
{
    UArchiveWriter writer;
    for (int i = 1; i <= count; ++i)
        writer.addBlock(QStringLiteral("/images/large-%1.png").arg(i), dataBlock);
    return writer.toByteArray();
}

struct Case
{
    QString title;
    QString file;
    int members;
};

int generateAndOpen(const QString& program)
{
    QTemporaryDir scratch;
    // The children extract under the scratch folder, never under the user's
    // own data folder, and read no settings of the user's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), scratch.path() + QStringLiteral("/home"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), scratch.path() + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.path() + QStringLiteral("/config"));

    out() << "generating packages in " << scratch.path() << "\n";
    out().flush();
    const QByteArray large = block(patternBytes(qint64(256) * 1024 * 1024));
    const QList<QPair<Case, QByteArray>> packages {
        { { QStringLiteral("65,536 one-byte members"), QStringLiteral("small.cpz"), 65536 }, manySmallMembers() },
        { { QStringLiteral("65,536 shortest names"), QStringLiteral("names.cpz"), 65536 }, shortestNames() },
        { { QStringLiteral("one 256 MiB member"), QStringLiteral("large.cpz"), 1 }, largeMembers(1, large) },
        { { QStringLiteral("1 GiB in 4 members"), QStringLiteral("gib.cpz"), 4 }, largeMembers(4, large) },
    };
    out() << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                 .arg(QStringLiteral("package"), -26)
                 .arg(QStringLiteral("file MB"), 8)
                 .arg(QStringLiteral("table MB"), 9)
                 .arg(QStringLiteral("open ms (cpu)"), 14)
                 .arg(QStringLiteral("again ms (cpu)"), 15)
                 .arg(QStringLiteral("peak MiB (at start)"), 20);
    int failures = 0;
    for (const auto& [item, bytes] : packages) {
        const QString path = scratch.filePath(item.file);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
        file.close();
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(program, { QStringLiteral("--open"), path });
        child.waitForFinished(-1);
        const QStringList figures = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char(' '));
        if (child.exitCode() != 0 || figures.size() != 5) {
            out() << item.title << ": failed\n";
            ++failures;
            continue;
        }
        out() << QStringLiteral("%1 %2 %3 %4 %5 %6 (%7)\n")
                     .arg(item.title, -26)
                     .arg(bytes.size() / 1e6, 8, 'f', 1)
                     .arg(figures.at(4).trimmed().toLongLong() * 1024 / 1e6, 9, 'f', 1)
                     .arg(figures.at(0), 14)
                     .arg(figures.at(1), 15)
                     .arg(figures.at(3).toLongLong() / 1024.0, 11, 'f', 1)
                     .arg(figures.at(2).toLongLong() / 1024.0, 0, 'f', 1);
        out().flush();
        QFile::remove(path);
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--open"))
        return openInChild(arguments.at(2));
    BenchArguments benchArguments(QStringLiteral("bench_archive"), QStringLiteral(R"(
Generates four packages and opens each with the program's reader, twice, in
a child process of its own (bench_archive --open PACKAGE): 65,536 one-byte
members in about 10 MB, 65,536 members with the shortest names, one member
of 256 MiB, and 1 GiB in four such members. Prints per package its size in
MB, the resident memory its member table alone takes in MB, the first and
the second open (which replaces the first extraction) in ms on the clock /
of the processor, and the child's peak resident memory in MiB, its peak
before the first open in brackets. Each package and its extraction (up to
1 GiB) are written in the temporary folder.)"));
    benchArguments.readOrExit(argc, argv);
    return generateAndOpen(application.applicationFilePath());
}
