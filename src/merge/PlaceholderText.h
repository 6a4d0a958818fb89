// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// A text in which placeholders are replaced one kind after the other. Every
// placeholder begins with "(~ ", so the text remembers where those three
// characters stand and looks for a placeholder only there: a long body
// without placeholders is read once, not once per kind. A value inserted by
// one replacement is ordinary text for every later one; the replacement
// that inserted it never searches it again.
class PlaceholderText
{
public:
    explicit PlaceholderText(const QString &text);

    const QString &text() const { return m_text; }
    QString &text() { return m_text; }
    // False when the text holds no "(~ " at all, so no placeholder.
    bool mayHoldPlaceholders() const { return !m_marks.isEmpty(); }
    // True when some placeholder of the text begins with prefix (which
    // begins with "(~ ").
    bool holdsPrefix(QStringView prefix) const;

    // Replaces every occurrence of literal, left to right, by the value that
    // valueFor gives; valueFor is called once per occurrence, in order.
    template<typename ValueFor> void replaceEach(QStringView literal, ValueFor &&valueFor)
    {
        const QList<qsizetype> hits = find(literal);
        if (hits.isEmpty())
            return;
        QStringList values;
        values.reserve(hits.size());
        for (qsizetype i = 0; i < hits.size(); ++i)
            values.append(valueFor());
        apply(hits, literal.size(), values);
    }

    // Every occurrence of literal by one value, asked for only when the
    // literal occurs.
    template<typename Value> void replaceAll(QStringView literal, Value &&value)
    {
        const QList<qsizetype> hits = find(literal);
        if (hits.isEmpty())
            return;
        const QString text = value();
        apply(hits, literal.size(), QStringList(qsizetype(hits.size()), text));
    }

    static constexpr QStringView kOpening = u"(~ ";

private:
    QList<qsizetype> find(QStringView literal) const;
    void apply(const QList<qsizetype> &hits, qsizetype literalSize, const QStringList &values);
    bool opensAt(qsizetype position) const;

    QString m_text;
    // Positions of "(~ " in m_text, ascending.
    QList<qsizetype> m_marks;
};
