// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/DelimitedTokenizer.h"

#include <cstring>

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

qsizetype DelimitedTokenizer::recordEndAt(qsizetype pos) const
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
    return length > 0 && m_text.size() - pos >= length
        && std::memcmp(m_text.constData() + pos, m_format.fieldDelimiter.constData(), size_t(length)) == 0;
}

qsizetype DelimitedTokenizer::readQuoted(qsizetype start, const char *&errorWhat)
{
    const char *d = m_text.constData();
    const qsizetype n = m_text.size();
    m_unescaped.truncate(0);
    qsizetype p = start + 1;
    for (;;) {
        const void *quote = std::memchr(d + p, '"', size_t(n - p));
        if (!quote) {
            errorWhat = "a quoted field is never closed.";
            return -1;
        }
        const qsizetype at = static_cast<const char *>(quote) - d;
        m_unescaped.append(d + p, at - p);
        if (at + 1 < n && d[at + 1] == '"') {
            m_unescaped.append('"');
            p = at + 2;
            continue;
        }
        const qsizetype end = at + 1;
        if (end < n && !fieldDelimiterAt(end) && recordEndAt(end) == 0) {
            errorWhat = "a closing quote is followed by other characters.";
            return -2;
        }
        return end;
    }
}

QString DelimitedTokenizer::fieldText(qsizetype column, const char *bytes, qsizetype length)
{
    if (column >= kPooledColumns)
        return TextPool::utf8(bytes, length);
    if (size_t(column) >= m_pools.size())
        m_pools.resize(size_t(column) + 1);
    return m_pools[size_t(column)].text(bytes, length);
}

bool DelimitedTokenizer::next(QStringList &fields)
{
    // A caller that keeps every record shares the last one: the next gets
    // a list of just its size, as records of one file mostly have the same
    // number of fields, rather than the grown capacity of the last.
    if (fields.isDetached()) {
        fields.clear();
    } else {
        const qsizetype previous = fields.size();
        fields = QStringList();
        fields.reserve(previous);
    }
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
            if (end < 0 && !m_format.malformedQuotesAsText)
                return fail(start, errorWhat);
        }
        if (end > start) {
            fields.append(fieldText(fields.size(), m_unescaped.constData(), m_unescaped.size()));
        } else {
            end = start;
            for (;;) {
                while (end < n && !m_mayEnd[quint8(d[end])])
                    ++end;
                if (end >= n || recordEndAt(end) > 0 || fieldDelimiterAt(end))
                    break;
                ++end;
            }
            fields.append(fieldText(fields.size(), d + start, end - start));
        }
        if (end >= n) {
            m_pos = n;
            return true;
        }
        // Where both delimiters could begin, the record delimiter wins, as
        // though the text were cut into records first and each record into
        // fields.
        if (const qsizetype recordEnd = recordEndAt(end)) {
            m_pos = end + recordEnd;
            return true;
        }
        m_pos = end + fieldDelimiterLength;
        if (m_pos >= n) {
            // A delimiter at the very end still ends a field: an empty one.
            fields.append(QString());
            return true;
        }
    }
}
