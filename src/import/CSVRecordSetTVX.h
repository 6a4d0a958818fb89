// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/CSVFieldTVX.h"
#include "import/DelimitedTokenizer.h"

#include <QByteArray>
#include <QStringList>

#include <optional>
#include <utility>

// Reads comma-separated text (RFC 4180) one record at a time, like a
// database record set: created over the whole text, positioned on the first
// record, moved forward record by record; fields are read by index from 1.
// See DelimitedTokenizer for the rules; a malformed text stops the reader,
// and HasError() and ErrorText() then say where.
class CSVRecordSetTVX
{
public:
    // The text as UTF-8 bytes, shared, not copied. A text that is not empty
    // gives the first record at once.
    explicit CSVRecordSetTVX(const QByteArray &text);

    // Back to the first byte, reading the first record again.
    void MoveFirst();
    // Empties the current record and reads the next one; false when none is
    // left (or the text is malformed), the record then staying empty.
    bool MoveNext();
    // True when there are no bytes or every byte has been read, which is so
    // as soon as the last record has been read. (Named so because EOF is the
    // C library's macro.)
    bool IsEOF() const { return m_tokenizer.atEnd(); }

    qint32 FieldCount() const { return qint32(m_row.size()); }
    // Field i of the current record, counting from 1; none outside 1 to
    // FieldCount().
    std::optional<CSVFieldTVX> IdxField(qint32 i) const;
    // The current record's fields, without copying them one by one.
    const QStringList &CurrentRow() const { return m_row; }
    // The current record's fields, handed over: the record is left empty
    // until the next move.
    QStringList TakeCurrentRow() { return std::exchange(m_row, {}); }

    bool HasError() const { return m_tokenizer.hasError(); }
    QString ErrorText() const { return m_tokenizer.errorText(); }

private:
    DelimitedTokenizer m_tokenizer;
    QStringList m_row;
};
