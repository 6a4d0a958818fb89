// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The two address searches of returned-mail flagging, each giving exactly the
// matches of its Perl-compatible pattern, found in time linear in the text.
//
// Mail from strangers is hostile: run through the regular-expression engine,
// the mailbox pattern backtracks on long runs of address characters (a crafted
// 30 KB run takes about half a second, a 1 MiB body many seconds) and, past
// the engine's stack limit, silently answers "no match" although a real
// address follows. So each pattern is matched here by hand: every match needs
// an "@", so the search anchors the domain at each "@" and scans back over
// the run of local-part characters before it, and every scan is either
// confined to a run that no other "@" shares or remembered for the next one.
//
// Both searches work on UTF-16 text, as the engine does. The mailbox search
// ignores letter case as the engine does in Unicode mode, where the Kelvin
// sign (U+212A) and the long s (U+017F) count as the letters k and s.
namespace AddressSearch {

// The pattern texts themselves, for reference and for the tests that hold
// the searches to them.
QString mailboxPattern();  // used with letter case ignored
QString fileScanPattern(); // used with the default options

struct Match
{
    qsizetype start = -1;
    qsizetype length = 0;

    bool isValid() const { return start >= 0; }
    QString text(QStringView in) const { return isValid() ? in.sliced(start, length).toString() : QString(); }
};

// The leftmost match of the mailbox pattern in the text; invalid when there
// is none.
Match firstMailboxMatch(QStringView text);
// The text of that match, or the empty text.
QString firstMailboxAddress(QStringView text);

// The leftmost match of the file scan's pattern that starts at or after from.
Match nextFileScanMatch(QStringView text, qsizetype from);
// Every match of the file scan's pattern in the line, each search starting
// after the previous match, in order.
QStringList fileScanAddresses(QStringView line);

} // namespace AddressSearch
