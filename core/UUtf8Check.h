#ifndef UUTF8CHECK_H
#define UUTF8CHECK_H

#include <QtGlobal>

// Checks bytes, handed over in pieces of any size, for being valid UTF-8
// (no overlong forms, surrogates or code points past U+10FFFF) and notes on
// which lines the faults lie. Lines are counted from 1 at each '\n'.
class UUtf8Check
{
public:
    void add(const char* data, qsizetype size);
    // A sequence cut off by the end of the bytes is a fault too.
    void finish();

    bool isValid() const { return m_faultyLines == 0; }
    // The first line with a fault; 0 while there is none.
    int firstFaultyLine() const { return m_firstFaultyLine; }
    int faultyLineCount() const { return m_faultyLines; }

private:
    void startSequence(unsigned char byte);
    void noteFault();

    int m_line = 1;
    int m_firstFaultyLine = 0;
    int m_lastFaultyLine = 0;
    int m_faultyLines = 0;
    // Continuation bytes still due, and the range the next one must lie in.
    int m_due = 0;
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
};

#endif // UUTF8CHECK_H
