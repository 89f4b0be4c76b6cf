/*
 * Validates UTF-8 in pieces. m_due, m_low and m_high carry an open sequence across add() calls,
 * and finish() flags one left open at the end. Each line's faults count once.
 */
#include "UUtf8Check.h"

void UUtf8Check::add(const char* data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        // ASCII outside a sequence only needs the newline counted.
        if (byte < 0x80 && m_due == 0) {
            if (byte == '\n')
                ++m_line;
            continue;
        }
        if (m_due > 0) {
            if (byte >= m_low && byte <= m_high) {
                --m_due;
                // Only the first continuation byte has a narrowed range. E0 A0 80 passes, while E0
                // 9F 80 fails on 9F.
                m_low = 0x80;
                m_high = 0xBF;
                continue;
            }
            // The sequence ends early; the byte starts afresh.
            noteFault();
            m_due = 0;
        }
        // The byte that broke a sequence is read again as a lead, so a newline that cuts a
        // sequence is still counted.
        startSequence(byte);
    }
}

void UUtf8Check::finish()
{
    if (m_due > 0)
        noteFault();
    m_due = 0;
}

void UUtf8Check::startSequence(unsigned char byte)
{
    m_low = 0x80;
    m_high = 0xBF;
    if (byte < 0x80) {
        if (byte == '\n')
            ++m_line;
    } else if (byte >= 0xC2 && byte <= 0xDF) {
        m_due = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        m_due = 2;
        if (byte == 0xE0)
            m_low = 0xA0; // shorter forms are overlong
        else if (byte == 0xED)
            m_high = 0x9F; // beyond are the surrogates
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        m_due = 3;
        if (byte == 0xF0)
            m_low = 0x90;
        else if (byte == 0xF4)
            m_high = 0x8F; // beyond U+10FFFF
    } else {
        // Stray continuation bytes 80–BF, C0, C1 and F5–FF never start a valid sequence.
        noteFault();
    }
}

void UUtf8Check::noteFault()
{
    // Lines only grow, so comparing with the last faulty line is enough to count each line once.
    if (m_lastFaultyLine == m_line)
        return;
    m_lastFaultyLine = m_line;
    ++m_faultyLines;
    if (m_firstFaultyLine == 0)
        m_firstFaultyLine = m_line;
}
