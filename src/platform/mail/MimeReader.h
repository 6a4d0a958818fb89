// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/mail/EmailMessage.h"

#include <QByteArray>

// Reads a message as a mail server hands it over (RFC 5322 with MIME) into
// what a mailbox scan looks at:
// - the header fields of the message in their order, each unfolded to one
//   line, encoded words left in place (Subject() and fromDisplay() decode);
// - BodyPlainText, BodyHTML and BodyEnriched: the first non-empty
//   text/plain, text/html and text/enriched part met walking the message
//   depth first, into multipart/alternative, multipart/report and attached
//   messages (message/rfc822) alike, unless marked as an attachment; the
//   transfer encoding and charset decoded, line ends LF;
// - every other leaf part as an attachment (name, type, Base64 data);
// - RawSource: the bytes as received.
//
// Whatever the bytes, it returns: a multipart without a usable boundary is
// read as plain text, a missing closing boundary ends the part at the end
// of the message, undecodable text is read leniently, nesting deeper than
// kMaxDepth and parts beyond kMaxParts are skipped. Work is linear in the
// size of the message for each nesting level; nested messages share the
// bytes of the message rather than copying them at every level.
namespace MimeReader {

constexpr int kMaxDepth = 32;
constexpr int kMaxParts = 1000;

EmailMessage read(const QByteArray &raw);

} // namespace MimeReader
