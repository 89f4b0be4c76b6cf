/*
 * Tests BenchArguments, the parser of a bench's command line, by building it in one of three
 * shapes and checking what it makes of each command line before a run. For each line it checks the
 * outcome (run, help or refused), that an error text is present exactly when the line is refused,
 * and, on a run, the rounds option and the list of numbers it read. A second test checks the usage
 * text: the first line, the description, and each argument with its default.
 */
#include "BenchArguments.h"
#include "TestEnvironment.h"

#include <QRegularExpression>

// The three shapes of command line the benches take.
enum class Shape { RoundsAndSizes, OneNumber, Nothing };
Q_DECLARE_METATYPE(Shape)
Q_DECLARE_METATYPE(BenchArguments::Outcome)

namespace {

// A fresh parser in the given shape. RoundsAndSizes has a --rounds option with default 5 and
// several sizes with default 1000 and 10000. OneNumber takes a single seconds value with default
// 60. Nothing takes neither.
BenchArguments argumentsOf(Shape shape)
{
    BenchArguments arguments(QStringLiteral("bench_test"), QStringLiteral("Measures nothing."));
    if (shape == Shape::RoundsAndSizes) {
        arguments.addOption(QStringLiteral("rounds"), QStringLiteral("rounds of reads"), 5);
        arguments.setNumbers(QStringLiteral("nodes"), QStringLiteral("sizes, in nodes"), { 1000, 10000 });
    } else if (shape == Shape::OneNumber) {
        arguments.setNumbers(QStringLiteral("seconds"), QStringLiteral("length of each run"), { 60 },
                             BenchArguments::Count::One);
    }
    return arguments;
}

} // namespace

class TestBenchArguments : public QObject
{
    Q_OBJECT

private slots:
    void argumentsAreReadOrRefusedBeforeARun_data();
    void argumentsAreReadOrRefusedBeforeARun();
    void helpNamesEveryArgumentWithItsDefault();
};

void TestBenchArguments::argumentsAreReadOrRefusedBeforeARun_data()
{
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<BenchArguments::Outcome>("outcome");
    QTest::addColumn<int>("rounds");
    QTest::addColumn<QList<int>>("numbers");

    using Outcome = BenchArguments::Outcome;
    const QList<int> defaults { 1000, 10000 };
    // Returns the QTestData reference so each row can chain its columns with <<.
    const auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };
    // The rounds and numbers columns are compared only on Run rows; Help and Refused rows carry
    // the defaults, which nothing reads.
    row("nothing: the defaults") << Shape::RoundsAndSizes << QStringList() << Outcome::Run << 5 << defaults;
    // Sizes on either side of the option are gathered in order, so 100 and 500 replace both
    // defaults while --rounds 2 replaces 5.
    row("sizes and a named number") << Shape::RoundsAndSizes << QStringList { "100", "--rounds", "2", "500" }
                                    << Outcome::Run << 2 << QList<int> { 100, 500 };
    row("named number with =") << Shape::RoundsAndSizes << QStringList { "--rounds=3" } << Outcome::Run << 3
                               << defaults;
    // This shape has no rounds option, so the 0 here is never compared.
    row("one number") << Shape::OneNumber << QStringList { "10" } << Outcome::Run << 0 << QList<int> { 10 };
    // Help wins even after a valid size has been read.
    row("--help, after others") << Shape::RoundsAndSizes << QStringList { "100", "--help" } << Outcome::Help << 5
                                << defaults;
    row("-h") << Shape::Nothing << QStringList { "-h" } << Outcome::Help << 0 << QList<int>();
    // From here on each row is refused: a size must be a whole, positive number written in plain
    // digits.
    row("a word for a size") << Shape::RoundsAndSizes << QStringList { "many" } << Outcome::Refused << 5 << defaults;
    row("a size of 0") << Shape::RoundsAndSizes << QStringList { "0" } << Outcome::Refused << 5 << defaults;
    row("a negative size") << Shape::RoundsAndSizes << QStringList { "-100" } << Outcome::Refused << 5 << defaults;
    row("a fraction") << Shape::RoundsAndSizes << QStringList { "2.5" } << Outcome::Refused << 5 << defaults;
    row("a size with its thousands") << Shape::RoundsAndSizes << QStringList { "10,000" } << Outcome::Refused << 5
                                     << defaults;
    row("an unknown option") << Shape::RoundsAndSizes << QStringList { "--round", "3" } << Outcome::Refused << 5
                             << defaults;
    row("an unknown short option") << Shape::RoundsAndSizes << QStringList { "-r" } << Outcome::Refused << 5
                                   << defaults;
    row("an option without its number") << Shape::RoundsAndSizes << QStringList { "--rounds" } << Outcome::Refused << 5
                                         << defaults;
    row("an option with a word") << Shape::RoundsAndSizes << QStringList { "--rounds", "all" } << Outcome::Refused << 5
                                  << defaults;
    row("an option of 0") << Shape::RoundsAndSizes << QStringList { "--rounds=0" } << Outcome::Refused << 5 << defaults;
    row("a number where none is taken") << Shape::Nothing << QStringList { "5" } << Outcome::Refused << 0
                                        << QList<int>();
    // Count::One refuses a second number instead of collecting it.
    row("a second number where one is taken")
        << Shape::OneNumber << QStringList { "10", "20" } << Outcome::Refused << 0 << QList<int> { 60 };
}

void TestBenchArguments::argumentsAreReadOrRefusedBeforeARun()
{
    QFETCH(Shape, shape);
    QFETCH(QStringList, given);
    QFETCH(BenchArguments::Outcome, outcome);
    QFETCH(int, rounds);
    QFETCH(QList<int>, numbers);

    BenchArguments arguments = argumentsOf(shape);
    QCOMPARE(arguments.read(given), outcome);
    // An empty error stands for a run or help; any refusal must give a reason.
    QCOMPARE(arguments.error().isEmpty(), outcome != BenchArguments::Outcome::Refused);
    if (outcome == BenchArguments::Outcome::Run) {
        // Only this shape defines "rounds", so other shapes do not ask for it.
        if (shape == Shape::RoundsAndSizes)
            QCOMPARE(arguments.option(QStringLiteral("rounds")), rounds);
        QCOMPARE(arguments.numbers(), numbers);
    }
}

void TestBenchArguments::helpNamesEveryArgumentWithItsDefault()
{
    // Usage comes from a parser that has read nothing, so the defaults it names are the ones given
    // in argumentsOf.
    const QString usage = argumentsOf(Shape::RoundsAndSizes).usage();
    QVERIFY2(usage.startsWith(QLatin1String("Usage: bench_test [--rounds N] [nodes ...]\n\nMeasures nothing.\n")),
             qPrintable(usage));
    QVERIFY2(usage.contains(QRegularExpression(QStringLiteral("--rounds N +rounds of reads \\(default: 5\\)"))),
             qPrintable(usage));
    QVERIFY2(usage.contains(
                 QRegularExpression(QStringLiteral("nodes \\.\\.\\. +sizes, in nodes \\(default: 1000 10000\\)"))),
             qPrintable(usage));
    QVERIFY2(usage.contains(QLatin1String("--help")), qPrintable(usage));
}

SRA_TEST_MAIN(TestBenchArguments)
#include "tst_bencharguments.moc"
