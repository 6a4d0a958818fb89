// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/CSVRecordSetTVX.h"

// Empty text never loads a row.
CSVRecordSetTVX::CSVRecordSetTVX(const QByteArray &text)
    : m_tokenizer(text)
{
    if (!text.isEmpty())
        MoveFirst();
}

void CSVRecordSetTVX::MoveFirst()
{
    m_tokenizer.rewind();
    MoveNext();
}

bool CSVRecordSetTVX::MoveNext()
{
    return m_tokenizer.next(m_row);
}

std::optional<CSVFieldTVX> CSVRecordSetTVX::IdxField(qint32 i) const
{
    // Fields are numbered from 1: i = 1 gives the row's first value, while 0 or past FieldCount
    // gives none.
    if (i < 1 || i > FieldCount())
        return std::nullopt;
    return CSVFieldTVX(m_row.at(i - 1));
}
