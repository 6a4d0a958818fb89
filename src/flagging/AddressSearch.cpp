// SPDX-License-Identifier: GPL-3.0-or-later
#include "flagging/AddressSearch.h"

#include <array>

namespace AddressSearch {

QString mailboxPattern()
{
    return QStringLiteral(
        R"re((?:[a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\.[a-z0-9!#$%&'*+/=?^_`{|}~-]+)*|"(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21\x23-\x5b\x5d-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])*")@(?:(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?|\[(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?|[a-z0-9-]*[a-z0-9]:(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21-\x5a\x53-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])+)\]))re");
}

QString fileScanPattern()
{
    return QStringLiteral(
        R"re(([a-zA-Z0-9_\-\.])+@(([0-2]?[0-5]?[0-5]\.[0-2]?[0-5]?[0-5]\.[0-2]?[0-5]?[0-5]\.[0-2]?[0-5]?[0-5])|((([a-zA-Z0-9\-])+\.)+([a-zA-Z\-])+)))re");
}

namespace {

// ---- character classes

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The two characters outside ASCII that Unicode case folding sends to an
// ASCII letter (to "s" and "k"): with letter case ignored, every class of the
// mailbox pattern that holds those letters also takes them.
bool foldsToAsciiLetter(char16_t c)
{
    return c == 0x017F || c == 0x212A;
}

// [a-z0-9], letter case ignored.
bool isAlnum(char16_t c)
{
    return isDigit(c) || isAsciiLetter(c) || foldsToAsciiLetter(c);
}

// [a-z0-9-]
bool isLabelChar(char16_t c)
{
    return isAlnum(c) || c == u'-';
}

// [a-z0-9!#$%&'*+/=?^_`{|}~-]
bool isAtomChar(char16_t c)
{
    if (isAlnum(c))
        return true;
    switch (c) {
    case u'!': case u'#': case u'$': case u'%': case u'&': case u'\'': case u'*': case u'+': case u'/':
    case u'=': case u'?': case u'^': case u'_': case u'`': case u'{': case u'|': case u'}': case u'~':
    case u'-':
        return true;
    default:
        return false;
    }
}

bool isControlOutsideLineEnds(char16_t c)
{
    // \x01-\x08\x0b\x0c\x0e-\x1f
    return (c >= 0x01 && c <= 0x08) || c == 0x0b || c == 0x0c || (c >= 0x0e && c <= 0x1f);
}

// [\x01-\x08\x0b\x0c\x0e-\x1f\x21\x23-\x5b\x5d-\x7f]: a quoted local part's
// own characters (no blank, tab, line end, quote or backslash).
bool isQuotedChar(char16_t c)
{
    return isControlOutsideLineEnds(c) || c == 0x21 || (c >= 0x23 && c <= 0x5b) || (c >= 0x5d && c <= 0x7f)
        || foldsToAsciiLetter(c);
}

// [\x01-\x09\x0b\x0c\x0e-\x7f]: what may follow a backslash.
bool isEscapedChar(char16_t c)
{
    return (c >= 0x01 && c <= 0x09) || c == 0x0b || c == 0x0c || (c >= 0x0e && c <= 0x7f) || foldsToAsciiLetter(c);
}

// [\x01-\x08\x0b\x0c\x0e-\x1f\x21-\x5a\x53-\x7f]: the two ranges overlap, so
// this is every printable ASCII character, "]" and the backslash included.
bool isLiteralChar(char16_t c)
{
    return isControlOutsideLineEnds(c) || (c >= 0x21 && c <= 0x7f) || foldsToAsciiLetter(c);
}

// The first three octets of an address literal: 25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?
// as a whole digit run (the run must reach the dot).
bool isOctet(QStringView digits)
{
    switch (digits.size()) {
    case 1:
    case 2:
        return true;
    case 3:
        if (digits[0] == u'0' || digits[0] == u'1')
            return true;
        if (digits[0] != u'2')
            return false;
        if (digits[1] >= u'0' && digits[1] <= u'4')
            return true;
        return digits[1] == u'5' && digits[2] <= u'5';
    default:
        return false;
    }
}

// ---- the mailbox pattern

class MailboxSearch
{
public:
    explicit MailboxSearch(QStringView text) : m_t(text), m_n(text.size()) {}

    Match run()
    {
        const Match dotAtom = firstDotAtomMatch();
        const Match quoted = firstQuotedMatch(dotAtom.isValid() ? dotAtom.start : m_n);
        if (quoted.isValid() && (!dotAtom.isValid() || quoted.start < dotAtom.start))
            return quoted;
        return dotAtom;
    }

private:
    char16_t at(qsizetype i) const { return i < m_n ? m_t[i].unicode() : 0; }

    // The leftmost match whose local part is a dot-atom. Its "@" is the end
    // of the run of atom characters and dots it starts in, so the runs before
    // two "@" never overlap, and the leftmost start of a run is the first
    // atom character after its last "..".
    Match firstDotAtomMatch()
    {
        for (qsizetype at = m_t.indexOf(u'@'); at >= 0; at = m_t.indexOf(u'@', at + 1)) {
            const qsizetype start = dotAtomStart(at);
            if (start < 0)
                continue;
            const qsizetype end = domainEnd(at + 1);
            if (end >= 0)
                return {start, end - start};
        }
        return {};
    }

    qsizetype dotAtomStart(qsizetype atSign) const
    {
        if (atSign == 0 || !isAtomChar(m_t[atSign - 1].unicode()))
            return -1;
        qsizetype start = atSign - 1;
        qsizetype i = atSign - 2;
        while (i >= 0) {
            const char16_t c = m_t[i].unicode();
            if (isAtomChar(c)) {
                start = i--;
            } else if (c == u'.' && i > 0 && isAtomChar(m_t[i - 1].unicode())) {
                --i;
            } else {
                break;
            }
        }
        return start;
    }

    // The leftmost match with a quoted local part that starts before limit.
    Match firstQuotedMatch(qsizetype limit)
    {
        for (qsizetype quote = m_t.indexOf(u'"'); quote >= 0 && quote < limit;
             quote = m_t.indexOf(u'"', quote + 1)) {
            const qsizetype close = closingQuote(quote);
            if (close < 0 || at(close + 1) != u'@')
                continue;
            const qsizetype end = domainEnd(close + 2);
            if (end >= 0)
                return {quote, end - quote};
        }
        return {};
    }

    // The quote that closes the quoted string opened at open, or -1. A quote
    // inside a string is always one escaped by a backslash, and the string
    // read from it goes on exactly as the enclosing one: both end at the same
    // place, which is remembered, so no stretch of text is read twice.
    qsizetype closingQuote(qsizetype open)
    {
        if (m_quoteOpen >= 0 && open > m_quoteOpen && open < m_quoteStop)
            return m_quoteClose;
        qsizetype x = open + 1;
        qsizetype close = -1;
        while (x < m_n) {
            const char16_t c = m_t[x].unicode();
            if (c == u'"') {
                close = x;
                break;
            }
            if (isQuotedChar(c))
                ++x;
            else if (c == u'\\' && x + 1 < m_n && isEscapedChar(m_t[x + 1].unicode()))
                x += 2;
            else
                break;
        }
        m_quoteOpen = open;
        m_quoteStop = x;
        m_quoteClose = close;
        return close;
    }

    qsizetype domainEnd(qsizetype p)
    {
        if (p >= m_n)
            return -1;
        if (isAlnum(m_t[p].unicode()))
            return hostNameEnd(p);
        if (m_t[p] == u'[')
            return addressLiteralEnd(p);
        return -1;
    }

    // (?:label\.)+label, label = [a-z0-9](?:[a-z0-9-]*[a-z0-9])?. Each
    // "label." must span its whole run of label characters; the last label
    // is the longest that ends on a letter or digit; when no label follows
    // the last dot, the last "label." gives its label back (if one remains).
    qsizetype hostNameEnd(qsizetype p) const
    {
        int labels = 0;
        qsizetype lastDot = -1;
        qsizetype pos = p;
        while (pos < m_n && isAlnum(m_t[pos].unicode())) {
            qsizetype runEnd = pos + 1;
            qsizetype lastAlnum = pos;
            while (runEnd < m_n && isLabelChar(m_t[runEnd].unicode())) {
                if (m_t[runEnd] != u'-')
                    lastAlnum = runEnd;
                ++runEnd;
            }
            if (runEnd < m_n && m_t[runEnd] == u'.' && lastAlnum == runEnd - 1) {
                ++labels;
                lastDot = runEnd;
                pos = runEnd + 1;
                continue;
            }
            return labels >= 1 ? lastAlnum + 1 : -1;
        }
        return labels >= 2 ? lastDot : -1;
    }

    // \[ octet\. octet\. octet\. (octet | tag:content) \]
    qsizetype addressLiteralEnd(qsizetype p)
    {
        qsizetype pos = p + 1;
        for (int i = 0; i < 3; ++i) {
            const qsizetype digits = digitRun(pos);
            if (!isOctet(m_t.sliced(pos, digits)) || at(pos + digits) != u'.')
                return -1;
            pos += digits + 1;
        }
        const qsizetype digits = digitRun(pos);
        if (isOctet(m_t.sliced(pos, digits)) && at(pos + digits) == u']')
            return pos + digits + 1;
        qsizetype tagEnd = pos;
        while (tagEnd < m_n && isLabelChar(m_t[tagEnd].unicode()))
            ++tagEnd;
        if (tagEnd == pos || at(tagEnd) != u':' || !isAlnum(m_t[tagEnd - 1].unicode()))
            return -1;
        return literalContentEnd(tagEnd + 1);
    }

    // Up to four digits from pos: enough to tell an octet from a longer run.
    qsizetype digitRun(qsizetype pos) const
    {
        qsizetype end = pos;
        while (end < m_n && end - pos < 4 && isDigit(m_t[end].unicode()))
            ++end;
        return end - pos;
    }

    // (?:literal|\\escaped)+\]. Every position of the stretch these can walk
    // is reachable, and trying the longer reading first makes the engine
    // settle on the last "]" of the stretch (never the first character). A
    // later start inside the same stretch shares its end, which is
    // remembered.
    qsizetype literalContentEnd(qsizetype c)
    {
        if (c >= m_n || !isLiteralChar(m_t[c].unicode()))
            return -1;
        if (!(m_regionStart >= 0 && c > m_regionStart && c < m_regionEnd)) {
            qsizetype x = c;
            qsizetype lastBracket = -1;
            while (x < m_n) {
                const char16_t ch = m_t[x].unicode();
                if (isLiteralChar(ch)) {
                    if (ch == u']')
                        lastBracket = x;
                    ++x;
                } else if ((ch == u'\t' || ch == u' ') && x > c && m_t[x - 1] == u'\\') {
                    ++x; // a blank or tab escaped by the backslash before it
                } else {
                    break;
                }
            }
            m_regionStart = c;
            m_regionEnd = x;
            m_regionLastBracket = lastBracket;
        }
        return m_regionLastBracket > c ? m_regionLastBracket + 1 : -1;
    }

    QStringView m_t;
    qsizetype m_n;
    qsizetype m_quoteOpen = -1;
    qsizetype m_quoteStop = -1;
    qsizetype m_quoteClose = -1;
    qsizetype m_regionStart = -1;
    qsizetype m_regionEnd = -1;
    qsizetype m_regionLastBracket = -1;
};

// ---- the file scan's pattern

// [a-zA-Z0-9_\-\.]
bool isScanLocalChar(char16_t c)
{
    return isAsciiLetter(c) || isDigit(c) || c == u'_' || c == u'-' || c == u'.';
}

// [a-zA-Z0-9\-]
bool isScanLabelChar(char16_t c)
{
    return isAsciiLetter(c) || isDigit(c) || c == u'-';
}

// [a-zA-Z\-]
bool isScanTopChar(char16_t c)
{
    return isAsciiLetter(c) || c == u'-';
}

bool in(char16_t c, char16_t low, char16_t high)
{
    return c >= low && c <= high;
}

class FileScanDomain
{
public:
    explicit FileScanDomain(QStringView text) : m_t(text), m_n(text.size()) {}

    qsizetype end(qsizetype p) const
    {
        const qsizetype address = numericEnd(p);
        return address >= 0 ? address : nameEnd(p);
    }

private:
    char16_t at(qsizetype i) const { return i < m_n ? m_t[i].unicode() : 0; }

    // The ends [0-2]?[0-5]?[0-5] can take from x, in the order the engine
    // tries them.
    int octetEnds(qsizetype x, std::array<qsizetype, 4> &ends) const
    {
        int count = 0;
        const auto add = [&](qsizetype e) {
            for (int i = 0; i < count; ++i) {
                if (ends[i] == e)
                    return;
            }
            ends[count++] = e;
        };
        const char16_t a = at(x), b = at(x + 1), c = at(x + 2);
        if (in(a, u'0', u'2')) {
            if (in(b, u'0', u'5') && in(c, u'0', u'5'))
                add(x + 3);
            if (in(b, u'0', u'5'))
                add(x + 2);
        }
        if (in(a, u'0', u'5') && in(b, u'0', u'5'))
            add(x + 2);
        if (in(a, u'0', u'5'))
            add(x + 1);
        return count;
    }

    // Four octets joined by dots: a handful of readings at most.
    qsizetype numericEnd(qsizetype p, int octet = 0) const
    {
        std::array<qsizetype, 4> ends{};
        const int count = octetEnds(p, ends);
        for (int i = 0; i < count; ++i) {
            if (octet == 3)
                return ends[i];
            if (at(ends[i]) != u'.')
                continue;
            const qsizetype end = numericEnd(ends[i] + 1, octet + 1);
            if (end >= 0)
                return end;
        }
        return -1;
    }

    // (([a-zA-Z0-9\-])+\.)+([a-zA-Z\-])+: each "label." spans its whole run;
    // the letters at the end are taken after the last dot when they can be,
    // else after an earlier dot, the latest that leaves one "label." before.
    qsizetype nameEnd(qsizetype p) const
    {
        int labels = 0;
        qsizetype lastTopStart = -1;
        qsizetype pos = p;
        for (;;) {
            qsizetype runEnd = pos;
            while (runEnd < m_n && isScanLabelChar(m_t[runEnd].unicode()))
                ++runEnd;
            if (runEnd == pos || at(runEnd) != u'.')
                break;
            ++labels;
            if (labels >= 2 && isScanTopChar(m_t[pos].unicode()))
                lastTopStart = pos;
            pos = runEnd + 1;
        }
        qsizetype top = -1;
        if (labels >= 1 && isScanTopChar(at(pos)))
            top = pos;
        else
            top = lastTopStart;
        if (top < 0)
            return -1;
        while (top < m_n && isScanTopChar(m_t[top].unicode()))
            ++top;
        return top;
    }

    QStringView m_t;
    qsizetype m_n;
};

} // namespace

Match firstMailboxMatch(QStringView text)
{
    return MailboxSearch(text).run();
}

QString firstMailboxAddress(QStringView text)
{
    return firstMailboxMatch(text).text(text);
}

Match nextFileScanMatch(QStringView text, qsizetype from)
{
    const FileScanDomain domain(text);
    for (qsizetype at = text.indexOf(u'@', from); at >= 0; at = text.indexOf(u'@', at + 1)) {
        // The local part is the run of its characters before the "@" (the
        // runs before two "@" never overlap), cut at the search's start.
        qsizetype start = at;
        while (start > from && isScanLocalChar(text[start - 1].unicode()))
            --start;
        if (start == at)
            continue;
        const qsizetype end = domain.end(at + 1);
        if (end >= 0)
            return {start, end - start};
    }
    return {};
}

QStringList fileScanAddresses(QStringView line)
{
    QStringList found;
    qsizetype from = 0;
    for (;;) {
        const Match match = nextFileScanMatch(line, from);
        if (!match.isValid())
            return found;
        found.append(match.text(line));
        from = match.start + match.length;
    }
}

} // namespace AddressSearch
