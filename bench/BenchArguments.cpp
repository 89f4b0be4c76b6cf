/*
 * Parses a benchmark's command line: named options, written as --name N or --name=N, each a whole
 * number of at least 1, plus bare numbers once setNumbers has been called. read() restores every
 * default and then walks the arguments once. The first refusal stops it and keeps its reason in
 * m_error, and --help wins wherever it appears before a refusal. readOrExit wraps read for main:
 * on help it prints the usage to stdout and exits 0; on a refusal it prints the error and the
 * usage to stderr and exits 2. Options and numbers must be declared before reading.
 */
#include "BenchArguments.h"

#include <QTextStream>

#include <cstdlib>

namespace {

// A whole number of at least 1, or 0 when the text is none.
int countFrom(const QString& text)
{
    bool ok = false;
    // Base 10 only, so "0x10" and "1e3" fail. "0" and negatives give 0 too, and callers take 0 as
    // a refusal.
    const int value = text.toInt(&ok, 10);
    return ok && value >= 1 ? value : 0;
}

QString numbersText(const QList<int>& numbers)
{
    QStringList texts;
    for (int number : numbers)
        texts << QString::number(number);
    return texts.join(QLatin1Char(' '));
}

QString argumentLine(const QString& argument, const QString& meaning)
{
    // arg(argument, -16) left-aligns the argument in 16 columns so that the meanings line up; a
    // longer argument pushes its meaning to the right.
    return QStringLiteral("  %1 %2\n").arg(argument, -16).arg(meaning);
}

} // namespace

BenchArguments::BenchArguments(const QString& name, const QString& about)
    : m_name(name)
    , m_about(about)
{
}

void BenchArguments::addOption(const QString& name, const QString& meaning, int defaultValue)
{
    m_options.append({ name, meaning, defaultValue, defaultValue });
}

void BenchArguments::setNumbers(const QString& name, const QString& meaning, const QList<int>& defaults, Count count)
{
    m_numbersName = name;
    m_numbersMeaning = meaning;
    m_defaultNumbers = defaults;
    m_takesNumbers = true;
    m_count = count;
}

BenchArguments::Outcome BenchArguments::read(const QStringList& arguments)
{
    m_error.clear();
    m_numbers.clear();
    for (Option& option : m_options)
        option.value = option.defaultValue;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return Outcome::Help;
        // Any argument starting with -- is an option. Anything else, including a single dash, goes
        // to readNumber, which decides whether it is a number.
        const Outcome outcome
            = argument.startsWith(QLatin1String("--")) ? readOption(arguments, i) : readNumber(argument);
        // Help and Refused both end the walk at once.
        if (outcome != Outcome::Run)
            return outcome;
    }
    return Outcome::Run;
}

// "--name N" or "--name=N"; i moves past the number.
BenchArguments::Outcome BenchArguments::readOption(const QStringList& arguments, qsizetype& i)
{
    const QString& argument = arguments.at(i);
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    // For "--runs=5", equals is 6 and mid(2, 4) gives "runs"; without '=', mid(2, -1) takes the
    // rest.
    const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
    Option* pOption = findOption(name);
    if (!pOption)
        return refuse(QStringLiteral("unknown argument %1").arg(argument));
    // A trailing "--runs" with nothing after it is refused before arguments.at(++i) could read
    // past the end.
    if (equals < 0 && i + 1 == arguments.size())
        return refuse(QStringLiteral("--%1 needs a number").arg(name));
    // In the spaced form i is advanced here, so read() skips the value on its next step.
    const QString value = equals >= 0 ? argument.mid(equals + 1) : arguments.at(++i);
    pOption->value = countFrom(value);
    // Zero also marks a parse failure, so "--runs 0" is refused just like "--runs x".
    if (pOption->value == 0)
        return refuse(QStringLiteral("--%1 takes a whole number of at least 1, not \"%2\"").arg(name, value));
    return Outcome::Run;
}

BenchArguments::Outcome BenchArguments::readNumber(const QString& argument)
{
    bool numeral = false;
    argument.toDouble(&numeral);
    if (!m_takesNumbers || (argument.startsWith(QLatin1Char('-')) && !numeral))
        return refuse(QStringLiteral("unknown argument %1").arg(argument));
    const int number = countFrom(argument);
    if (number == 0)
        return refuse(QStringLiteral("%1 takes whole numbers of at least 1, not \"%2\"").arg(m_numbersName, argument));
    // With Count::One a second number is refused; otherwise the numbers accumulate in order,
    // duplicates kept.
    if (m_count == Count::One && !m_numbers.isEmpty())
        return refuse(QStringLiteral("only one number may be given (%1)").arg(m_numbersName));
    m_numbers.append(number);
    return Outcome::Run;
}

void BenchArguments::readOrExit(int argc, char** argv)
{
    QStringList arguments;
    // argv[0], the program name, is skipped, and the rest are decoded with the local 8-bit
    // encoding.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    switch (read(arguments)) {
    case Outcome::Run:
        return;
    case Outcome::Help:
        QTextStream(stdout) << usage();
        // std::exit does not return, so neither case falls through.
        std::exit(0);
    case Outcome::Refused:
        QTextStream(stderr) << m_name << ": " << m_error << "\n\n" << usage();
        std::exit(2);
    }
}

int BenchArguments::option(const QString& name) const
{
    for (const Option& option : m_options) {
        if (option.name == name)
            return option.value;
    }
    // Asking for an undeclared option aborts through qFatal instead of returning a value.
    qFatal("the bench reads an option it never named: --%s", qPrintable(name));
}

QList<int> BenchArguments::numbers() const
{
    // The defaults apply only when no number was given; given numbers replace them entirely.
    return m_numbers.isEmpty() ? m_defaultNumbers : m_numbers;
}

QString BenchArguments::usage() const
{
    QString synopsis = m_name;
    for (const Option& option : m_options)
        synopsis += QStringLiteral(" [--%1 N]").arg(option.name);
    // With Count::One and numbers named "size", the synopsis ends " [size]"; otherwise it ends "
    // [size ...]".
    const QString numbers = m_count == Count::One ? m_numbersName : m_numbersName + QStringLiteral(" ...");
    if (m_takesNumbers)
        synopsis += QStringLiteral(" [%1]").arg(numbers);
    QString text = QStringLiteral("Usage: %1\n\n%2\n\nArguments:\n").arg(synopsis, m_about.trimmed());
    if (m_takesNumbers) {
        text += argumentLine(numbers,
                             QStringLiteral("%1 (default: %2)").arg(m_numbersMeaning, numbersText(m_defaultNumbers)));
    }
    for (const Option& option : m_options) {
        text += argumentLine(QStringLiteral("--%1 N").arg(option.name),
                             QStringLiteral("%1 (default: %2)").arg(option.meaning).arg(option.defaultValue));
    }
    text += argumentLine(QStringLiteral("--help"), QStringLiteral("this text"));
    return text;
}

BenchArguments::Option* BenchArguments::findOption(const QString& name)
{
    for (Option& option : m_options) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

BenchArguments::Outcome BenchArguments::refuse(const QString& why)
{
    // Only the latest reason is kept; read() clears it when it starts.
    m_error = why;
    return Outcome::Refused;
}
