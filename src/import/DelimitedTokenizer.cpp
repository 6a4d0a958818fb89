// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/DelimitedTokenizer.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The line, from 1, that the byte at pos lies on; CR, LF and CR LF each end
// one line.
qsizetype lineOf(const QByteArray &text, qsizetype pos)
{
    qsizetype line = 1;
    const char *d = text.constData();
    for (qsizetype i = 0; i < pos; ++i) {
        if (d[i] == '\n') {
            ++line;
        } else if (d[i] == '\r') {
            ++line;
            if (i + 1 < pos && d[i + 1] == '\n')
                ++i;
        }
    }
    return line;
}

} // namespace

DelimitedTokenizer::DelimitedTokenizer(const QByteArray &text, const DelimitedFormat &format)
    : m_text(text)
    , m_format(format)
{
    m_quoting = m_format.quoting
        && !(m_format.malformedQuotesAsText
             && (m_format.fieldDelimiter.contains('"') || m_format.recordDelimiter.contains('"')));
    if (!m_format.fieldDelimiter.isEmpty())
        m_mayEnd[quint8(m_format.fieldDelimiter.front())] = true;
    if (!m_format.splitRecords) {
        // Only the field delimiter ends anything.
    } else if (m_format.recordDelimiter.isEmpty()) {
        m_mayEnd[quint8('\r')] = true;
        m_mayEnd[quint8('\n')] = true;
    } else {
        m_mayEnd[quint8(m_format.recordDelimiter.front())] = true;
    }
    for (int byte = 0; byte < 256; ++byte) {
        if (m_mayEnd[size_t(byte)]) {
            Q_ASSERT(m_endByteCount < int(m_endBytes.size()));
            m_endBytes[size_t(m_endByteCount++)] = char(byte);
        }
    }
    m_singleByteEnds = m_format.fieldDelimiter.size() <= 1
        && (!m_format.splitRecords || m_format.recordDelimiter.size() <= 1);
    if (m_format.splitRecords) {
        const QByteArray recordStarts = m_format.recordDelimiter.isEmpty()
            ? QByteArrayLiteral("\r\n")
            : m_format.recordDelimiter.first(1);
        for (qsizetype i = 1; i < m_format.fieldDelimiter.size() && !m_fieldDelimiterMayHoldRecordEnd; ++i)
            m_fieldDelimiterMayHoldRecordEnd = recordStarts.contains(m_format.fieldDelimiter.at(i));
    }
}

void DelimitedTokenizer::rewind()
{
    m_pos = 0;
    m_error.clear();
}

bool DelimitedTokenizer::fail(qsizetype fieldStart, const char *what)
{
    m_error = QStringLiteral("Line %1: ").arg(lineOf(m_text, fieldStart)) + QString::fromLatin1(what);
    m_pos = m_text.size();
    return false;
}

Q_ALWAYS_INLINE qsizetype DelimitedTokenizer::recordEndAt(qsizetype pos) const
{
    const char *d = m_text.constData();
    const qsizetype n = m_text.size();
    if (!m_format.splitRecords)
        return 0;
    if (m_format.recordDelimiter.isEmpty()) {
        if (d[pos] == '\n')
            return 1;
        if (d[pos] == '\r')
            return pos + 1 < n && d[pos + 1] == '\n' ? 2 : 1;
        return 0;
    }
    const qsizetype length = m_format.recordDelimiter.size();
    return n - pos >= length && std::memcmp(d + pos, m_format.recordDelimiter.constData(), size_t(length)) == 0
        ? length
        : 0;
}

bool DelimitedTokenizer::fieldDelimiterAt(qsizetype pos) const
{
    const qsizetype length = m_format.fieldDelimiter.size();
    if (length == 0 || m_text.size() - pos < length
        || std::memcmp(m_text.constData() + pos, m_format.fieldDelimiter.constData(), size_t(length)) != 0)
        return false;
    // Records are cut first: a record delimiter that begins inside this one
    // ends the record there, and the bytes before it are the field's.
    if (m_fieldDelimiterMayHoldRecordEnd) {
        for (qsizetype i = 1; i < length; ++i) {
            if (recordEndAt(pos + i) > 0)
                return false;
        }
    }
    return true;
}

qsizetype DelimitedTokenizer::readQuoted(qsizetype start, const char *&errorWhat)
{
    const char *d = m_text.constData();
    const qsizetype n = m_text.size();
    qsizetype p = start + 1;
    // Most quoted fields hold no doubled quote (and no CR to make LF): the
    // text between the quotes is the field as it stands, read in place.
    if (const void *quote = std::memchr(d + p, '"', size_t(n - p))) {
        const qsizetype at = static_cast<const char *>(quote) - d;
        if ((at + 1 >= n || d[at + 1] != '"')
            && (!m_format.lineEndsAsLF || !std::memchr(d + p, '\r', size_t(at - p)))) {
            const qsizetype end = at + 1;
            if (end < n && !fieldDelimiterAt(end) && recordEndAt(end) == 0) {
                errorWhat = "a closing quote is followed by other characters.";
                return -2;
            }
            m_quoted = QByteArrayView(d + p, at - p);
            return end;
        }
    }
    m_unescaped.clear();
    for (;;) {
        const void *quote = std::memchr(d + p, '"', size_t(n - p));
        if (!quote) {
            errorWhat = "a quoted field is never closed.";
            return -1;
        }
        const qsizetype at = static_cast<const char *>(quote) - d;
        appendQuoted(d + p, at - p);
        if (at + 1 < n && d[at + 1] == '"') {
            m_unescaped.push_back('"');
            p = at + 2;
            continue;
        }
        const qsizetype end = at + 1;
        if (end < n && !fieldDelimiterAt(end) && recordEndAt(end) == 0) {
            errorWhat = "a closing quote is followed by other characters.";
            return -2;
        }
        m_quoted = QByteArrayView(m_unescaped.data(), qsizetype(m_unescaped.size()));
        return end;
    }
}

Q_ALWAYS_INLINE qsizetype DelimitedTokenizer::scanToEnd(qsizetype pos) const
{
    const char *d = m_text.constData();
    const qsizetype n = m_text.size();
    if (m_endByteCount == 0)
        return n;
#if defined(__SSE2__)
    // Sixteen bytes at a time against each byte that may end a field (at
    // most three; a missing one repeats the first).
    const __m128i first = _mm_set1_epi8(m_endBytes[0]);
    const __m128i second = _mm_set1_epi8(m_endBytes[m_endByteCount > 1 ? 1 : 0]);
    const __m128i third = _mm_set1_epi8(m_endBytes[m_endByteCount > 2 ? 2 : 0]);
    while (n - pos >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + pos));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, first), _mm_cmpeq_epi8(bytes, second)),
                                          _mm_cmpeq_epi8(bytes, third));
        if (const int mask = _mm_movemask_epi8(hits))
            return pos + __builtin_ctz(unsigned(mask));
        pos += 16;
    }
#endif
    while (pos < n && !m_mayEnd[quint8(d[pos])])
        ++pos;
    return pos;
}

bool DelimitedTokenizer::next(QStringList &fields)
{
    // A caller that keeps every record hands over an empty or shared list:
    // the next record gets a list of just the last record's size, as the
    // records of one file mostly have the same number of fields, rather
    // than the grown capacity of a list that was reused.
    if (fields.isDetached()) {
        fields.clear();
    } else {
        fields = QStringList();
        fields.reserve(m_lastFieldCount);
    }
    return readFields(fields);
}

template<typename Fields>
bool DelimitedTokenizer::readFields(Fields &fields)
{
    if (hasError() || atEnd())
        return false;
    const char *d = m_text.constData();
    const qsizetype n = m_text.size();

    const qsizetype fieldDelimiterLength = m_format.fieldDelimiter.size();
    for (;;) {
        const qsizetype start = m_pos;
        qsizetype end = start;
        const char *errorWhat = nullptr;
        if (m_quoting && start < n && d[start] == '"') {
            end = readQuoted(start, errorWhat);
            if (end == -1 && m_moreToCome) {
                // Closed, perhaps, in the next piece.
                m_incomplete = true;
                return false;
            }
            if (end < 0 && !m_format.malformedQuotesAsText)
                return fail(start, errorWhat);
        }
        if (end > start) {
            fields.push_back(m_texts.text(qsizetype(fields.size()), m_quoted.data(), m_quoted.size()));
        } else {
            end = start;
            for (;;) {
                end = scanToEnd(end);
                // With one-byte delimiters every byte that may end a field
                // does.
                if (m_singleByteEnds || end >= n || recordEndAt(end) > 0 || fieldDelimiterAt(end))
                    break;
                ++end;
            }
            fields.push_back(m_texts.text(qsizetype(fields.size()), d + start, end - start));
        }
        if (end >= n) {
            m_pos = n;
            break;
        }
        // Where both delimiters begin, the record delimiter wins; one that
        // begins inside a field delimiter has already made the scan stop
        // there (fieldDelimiterAt): records are cut first, then fields.
        if (const qsizetype recordEnd = recordEndAt(end)) {
            m_pos = end + recordEnd;
            break;
        }
        m_pos = end + fieldDelimiterLength;
        if (m_pos >= n) {
            // A delimiter at the very end still ends a field: an empty one.
            fields.push_back(QString());
            break;
        }
    }
    m_lastFieldCount = qsizetype(fields.size());
    return true;
}

void DelimitedTokenizer::appendQuoted(const char *bytes, qsizetype length)
{
    if (!m_format.lineEndsAsLF) {
        m_unescaped.append(bytes, size_t(length));
        return;
    }
    // A CR LF pair never straddles two runs: a quote lies between them.
    const char *end = bytes + length;
    while (bytes < end) {
        const char *cr = static_cast<const char *>(std::memchr(bytes, '\r', size_t(end - bytes)));
        const char *stop = cr ? cr : end;
        m_unescaped.append(bytes, size_t(stop - bytes));
        if (!cr)
            break;
        m_unescaped.push_back('\n');
        bytes = cr + 1;
        if (bytes < end && *bytes == '\n')
            ++bytes;
    }
}

bool DelimitedTokenizer::readAvailable(GenericImportRecords &rows, bool final)
{
    Q_ASSERT(m_format.lineEndsAsLF && m_format.recordDelimiter.isEmpty() && m_format.fieldDelimiter.size() == 1);
    m_moreToCome = !final;
    while (!hasError() && !atEnd()) {
        const qsizetype start = m_pos;
        // The fields gather in a list kept for every record, and each row
        // then takes them in one allocation of its size, moved in one go.
        m_row.clear();
        const bool ok = readFields(m_row);
        // A record that reached the end of the text may go on past it, if
        // only by the LF of a CR LF.
        if (!final && (m_incomplete || (ok && m_pos >= m_text.size()))) {
            m_incomplete = false;
            m_pos = start;
            return true;
        }
        if (!ok)
            return false;
        rows.append({QStringList(std::make_move_iterator(m_row.begin()), std::make_move_iterator(m_row.end()))});
    }
    return !hasError();
}

void DelimitedTokenizer::continueWith(const QByteArray &text)
{
    m_text = text;
    m_pos = 0;
}
