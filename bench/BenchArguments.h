#ifndef BENCHARGUMENTS_H
#define BENCHARGUMENTS_H

#include <QList>
#include <QString>
#include <QStringList>

// The command line of a benchmark: named numbers ("--rounds 5") and bare
// numbers (the sizes to run), each a whole number of at least 1. --help
// prints what the bench measures, its arguments and their defaults; an
// argument it does not know, or one that is no such number, is refused with
// the usage before anything runs.
class BenchArguments
{
public:
    enum class Outcome { Run, Help, Refused };
    // How many bare numbers a bench takes.
    enum class Count { One, Several };

    // The bench's name and what it measures and prints, for --help.
    BenchArguments(const QString& name, const QString& about);

    // "--name N", N at least 1.
    void addOption(const QString& name, const QString& meaning, int defaultValue);
    // Bare numbers; the defaults stand when none is given.
    void setNumbers(const QString& name, const QString& meaning, const QList<int>& defaults,
                    Count count = Count::Several);

    // Reads the arguments that follow the program's name.
    Outcome read(const QStringList& arguments);
    // As read, in a bench's main before anything else: --help prints the
    // usage and ends the process with 0; a refused argument prints why and
    // the usage on stderr and ends it with 2.
    void readOrExit(int argc, char** argv);

    int option(const QString& name) const;
    QList<int> numbers() const;
    QString usage() const;
    // Why the last read refused; empty when it did not.
    QString error() const { return m_error; }

private:
    struct Option
    {
        QString name;
        QString meaning;
        int defaultValue = 0;
        int value = 0;
    };

    Outcome readOption(const QStringList& arguments, qsizetype& i);
    Outcome readNumber(const QString& argument);
    Option* findOption(const QString& name);
    Outcome refuse(const QString& why);

    QString m_name;
    QString m_about;
    QList<Option> m_options;
    QString m_numbersName;
    QString m_numbersMeaning;
    QList<int> m_defaultNumbers;
    QList<int> m_numbers;
    // Whether bare numbers are taken at all, and how many.
    bool m_takesNumbers = false;
    Count m_count = Count::Several;
    QString m_error;
};

#endif // BENCHARGUMENTS_H
