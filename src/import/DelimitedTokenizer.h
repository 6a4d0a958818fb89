// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/TextPool.h"
#include "import/GenericImportRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <string>
#include <vector>

// Splits delimited text, held as UTF-8 bytes, into records of fields, one
// record at a time, in time linear in the text. Fields come back exactly as
// written, read as UTF-8, except for the quoting below.
//
// A record ends at the record delimiter, by default any line end (CR, LF or
// CR LF); the end of the text ends the last record as a line end would, and a
// record delimiter at the very end adds no record. An empty line is a record
// of one empty field.
//
// Where the two delimiters overlap, the text is cut into records first and
// each record into fields: a field delimiter counts only when no record
// delimiter begins at it or inside it. With "ab" between fields and "bc"
// between records, "xabcy" is the records [xa] and [y].
//
// With quoting (RFC 4180), a field that begins with a double quote runs to
// the closing quote, delimiters and line ends included, and a doubled quote
// inside it stands for one. A quote inside a field that did not begin with
// one is data ('5" disk'). Malformed quoting is refused, never guessed at: a
// quoted field that is never closed, or a closing quote followed by anything
// but a delimiter or the end; next() then answers false and errorText() says
// which, with the line (from 1) where the field began.
struct DelimitedFormat
{
    // Empty: fields are not split.
    QByteArray fieldDelimiter = QByteArrayLiteral(",");
    // Empty: any line end.
    QByteArray recordDelimiter;
    bool quoting = true;
    // Malformed quoting read as plain text instead of refused: such a field
    // is read as though quoting were off, its quotes kept. For a text that is
    // split again at every keystroke, where a message would only be in the
    // way. Quoting is then off altogether while a delimiter holds a quote,
    // which keeps every field start in front of a quote run and the reading
    // linear.
    bool malformedQuotesAsText = false;
    // False: the record delimiter is not looked for and the whole text is
    // one record.
    bool splitRecords = true;
    // Every line end inside a quoted field (CR LF, CR or LF) read as LF, as
    // in a text whose line ends were all made LF before it was split. For
    // a file read piece by piece, which is not made over first.
    bool lineEndsAsLF = false;
};

class DelimitedTokenizer
{
public:
    explicit DelimitedTokenizer(const QByteArray &text, const DelimitedFormat &format = DelimitedFormat());

    // Reads the next record into fields (emptied first). False at the end of
    // the text, and when the text is malformed.
    bool next(QStringList &fields);
    // True once every byte has been read, which is so as soon as the last
    // record has been; also after an error.
    bool atEnd() const { return m_pos >= m_text.size(); }
    // Back to the first byte; clears an error.
    void rewind();

    // Reading a text that arrives piece by piece, in a format of one-byte
    // delimiters and any line end:
    // Reads every record the text holds onto the end of rows, except one
    // that runs to the end of a text that is not final (it may go on in
    // the next piece). False when the text is malformed.
    bool readAvailable(GenericImportRecords &rows, bool final);
    // The bytes at the start of the text that the records read so far
    // took; a record that was left begins there.
    qsizetype consumed() const { return m_pos; }
    // Goes on in text, which holds the text from consumed() on and then
    // more. An error's line counts from the start of this text: a reader
    // of pieces reads a malformed text again whole to say where.
    void continueWith(const QByteArray &text);

    bool hasError() const { return !m_error.isEmpty(); }
    // "Line N: a quoted field is never closed." or "Line N: a closing quote
    // is followed by other characters."; empty without an error.
    QString errorText() const { return m_error; }

private:
    bool fail(qsizetype fieldStart, const char *what);
    // The fields of the next record onto the end of fields (a QStringList or
    // a std::vector<QString>), as next() reads them.
    template<typename Fields>
    bool readFields(Fields &fields);
    // Reads the quoted field at start into m_quoted (in place, or through
    // m_unescaped where quotes or line ends change); the position after
    // its closing quote, or -1 (never closed) or -2 (closing quote followed
    // by other characters), with errorWhat naming the fault.
    qsizetype readQuoted(qsizetype start, const char *&errorWhat);
    // Adds bytes of a quoted field to m_unescaped, line ends made LF with
    // lineEndsAsLF.
    void appendQuoted(const char *bytes, qsizetype length);
    // The length of the record delimiter at pos, 0 when none starts there.
    qsizetype recordEndAt(qsizetype pos) const;
    bool fieldDelimiterAt(qsizetype pos) const;

    QByteArray m_text;
    DelimitedFormat m_format;
    bool m_quoting = true;
    // The bytes a delimiter can begin with; every other byte of an unquoted
    // field is passed over without a further look.
    std::array<bool, 256> m_mayEnd{};
    // Every delimiter is a single byte (a line end, CR LF included, counts
    // as one): a byte that may end a field always does.
    bool m_singleByteEnds = false;
    // Some byte after the first of the field delimiter may begin a record
    // delimiter, so the two can overlap.
    bool m_fieldDelimiterMayHoldRecordEnd = false;
    // The bytes of m_mayEnd (at most three).
    std::array<char, 3> m_endBytes{};
    int m_endByteCount = 0;
    // The first byte from pos on that may end a field, or the text's end.
    qsizetype scanToEnd(qsizetype pos) const;
    qsizetype m_lastFieldCount = 0;
    qsizetype m_pos = 0;
    // Piece by piece: a quoted field was still open at the end of a text
    // that is not final.
    bool m_moreToCome = false;
    bool m_incomplete = false;
    QString m_error;
    // Kept from field to field, so its room is allocated once.
    std::string m_unescaped;
    QByteArrayView m_quoted;
    // The fields of the record being read piece by piece.
    std::vector<QString> m_row;
    // Files repeat short values (statuses, cities, first names) endlessly;
    // the rows share one string per repeat. A pool per column, so a column
    // of unique values neither crowds out nor slows down the others.
    ColumnTextPools m_texts;
};
