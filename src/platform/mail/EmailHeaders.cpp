// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mail/EmailHeaders.h"

namespace {

bool isLineBreak(QChar c)
{
    // CR and LF each count, so lone CR, lone LF and CR LF are all caught.
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

QString cleanName(const QString &name)
{
    // Names are unfolded and trimmed as well, so a name cannot carry a line break or stray blanks;
    // letter case is kept.
    return EmailHeaders::unfold(name).trimmed();
}

} // namespace

QString EmailHeaders::Name(int index) const
{
    // An index outside the range gives an empty string rather than failing.
    return index >= 0 && index < m_fields.size() ? m_fields[index].name : QString();
}

QString EmailHeaders::Value(int index) const
{
    return index >= 0 && index < m_fields.size() ? m_fields[index].value : QString();
}

void EmailHeaders::AddHeader(const QString &name, const QString &value)
{
    // Duplicates are allowed; SetHeader is the way to keep one.
    m_fields.append({cleanName(name), unfold(value)});
}

void EmailHeaders::SetHeader(const QString &name, const QString &value)
{
    const QString clean = cleanName(name);
    const int first = indexOf(clean);
    if (first < 0) {
        m_fields.append({clean, unfold(value)});
        return;
    }
    m_fields[first].value = unfold(value);
    // Walks back from the end so each removeAt leaves the indices still to check unchanged. With
    // A, B, a, C, a, setting "a" changes the field at 2 and removes the one at 4.
    for (int i = int(m_fields.size()) - 1; i > first; --i) {
        if (m_fields[i].name.compare(clean, Qt::CaseInsensitive) == 0)
            m_fields.removeAt(i);
    }
}

void EmailHeaders::Delete(const QString &name)
{
    const QString clean = cleanName(name);
    m_fields.removeIf([&](const Field &field) { return field.name.compare(clean, Qt::CaseInsensitive) == 0; });
}

int EmailHeaders::indexOf(QStringView name, int from) const
{
    // A negative start is taken as 0.
    for (int i = qMax(0, from); i < m_fields.size(); ++i) {
        if (QStringView(m_fields[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString EmailHeaders::value(QStringView name) const
{
    const int index = indexOf(name);
    return index >= 0 ? m_fields[index].value : QString();
}

QStringList EmailHeaders::values(QStringView name) const
{
    QStringList found;
    for (const Field &field : m_fields) {
        if (QStringView(field.name).compare(name, Qt::CaseInsensitive) == 0)
            found.append(field.value);
    }
    return found;
}

void EmailHeaders::setValue(int index, const QString &value)
{
    if (index >= 0 && index < m_fields.size())
        m_fields[index].value = unfold(value);
}

QString EmailHeaders::unfold(QStringView value)
{
    QString out;
    out.reserve(value.size());
    const qsizetype size = value.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = value[i];
        if (!isLineBreak(c)) {
            out += c;
            continue;
        }
        qsizetype next = i + 1;
        // CR LF counts as one break.
        if (c == QLatin1Char('\r') && next < size && value[next] == QLatin1Char('\n'))
            ++next;
        // "a\r\n b" gives "a b": the break goes and the blank stays. "a\nb" gives "a b". A break
        // at the very end is not followed by a blank, so it becomes one.
        const bool folded = next < size && (value[next] == QLatin1Char(' ') || value[next] == QLatin1Char('\t'));
        if (!folded)
            out += QLatin1Char(' ');
        // The loop's ++i then lands on the first character after the break.
        i = next - 1;
    }
    return out;
}
