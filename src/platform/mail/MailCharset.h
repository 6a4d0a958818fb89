// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

// Reads text of received mail, whose charset labels are often missing or
// wrong: a known charset is tried strictly and then leniently (bad bytes
// become U+FFFD); a missing, US-ASCII or unknown label reads the bytes as
// UTF-8 when they are valid UTF-8, else as ISO-8859-1, which reads any byte.
namespace MailCharset {

// charset as found in a label; an RFC 2231 language suffix ("utf-8*en") is
// ignored.
QString decode(QByteArrayView bytes, const QString &charset);
// Raw bytes of a header field, which carry no label (RFC 6532 allows UTF-8).
QString decodeUnlabelled(QByteArrayView bytes);

// True when the bytes, read in the charset as decode() reads them, stop
// inside a multi-byte character that further bytes could complete. Never
// for a stateful charset (ISO-2022-JP...), whose pieces carry their own
// shift sequences and must be read each on its own.
bool endsInsideCharacter(QByteArrayView bytes, const QString &charset);

} // namespace MailCharset
