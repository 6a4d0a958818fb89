// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The checks behind the fuzz targets: each runs one input through a reader
// of untrusted bytes and checks what the code promises of it (round trips,
// invariants between its answers), not only that nothing crashes. The fuzz
// targets run them under the sanitizers; the regression test runs them on
// every seed and every input that ever failed, in the ordinary test build.
namespace FuzzChecks {

// Empty when everything held, else what did not.
using Check = QString (*)(const QByteArray &input);

struct Target
{
    const char *name; // also the folder of its seeds and kept failures
    Check check;
};

const QList<Target> &targets();
Check checkNamed(const QString &name);

// Faults known and being mended elsewhere (known-failures.txt): the
// regression test expects the named input of the target to fail with a
// text beginning with the reason, and the target's fuzz program passes over
// such a failure instead of stopping on it.
struct KnownFailure
{
    QString target;
    QString file;
    QString reason;
};
const QList<KnownFailure> &knownFailures();
bool isKnownFault(const QString &target, const QString &failure);

// Makes the process fit for the checks: a private configuration folder for
// the preference store and scratch files, debug-log lines discarded, an
// application (offscreen) unless there is one, and the preferences loaded
// with the default mailbox rules.
void setUp();

QString plist(const QByteArray &input);
QString xmlData(const QByteArray &input);
QString typedDictionary(const QByteArray &input);
QString addressList(const QByteArray &input);
QString variableList(const QByteArray &input);
QString mime(const QByteArray &input);
QString encodedWords(const QByteArray &input);
QString transferEncoding(const QByteArray &input);
QString textEncoding(const QByteArray &input);
QString urlAndHtml(const QByteArray &input);

// Import: FuzzChecksImport.cpp
QString csvLoad(const QByteArray &input);
QString delimited(const QByteArray &input);
QString listFile(const QByteArray &input);
QString vCard(const QByteArray &input);

// The message document: FuzzChecksDocument.cpp
QString document(const QByteArray &input);
QString rtf(const QByteArray &input);
QString layoutDescription(const QByteArray &input);

// Flagging: FuzzChecksFlagging.cpp
QString returnedMail(const QByteArray &input);
QString bounce(const QByteArray &input);

// The mail clients against a peer that plays the input: FuzzChecksNet.cpp
QString smtpSession(const QByteArray &input);
QString pop3Session(const QByteArray &input);

// Update, notices and reporting: FuzzChecksService.cpp
QString webPages(const QByteArray &input);
QString crashReport(const QByteArray &input);
QString preferenceFile(const QByteArray &input);

} // namespace FuzzChecks
