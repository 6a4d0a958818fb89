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

// Makes the process fit for the checks: a private configuration folder for
// the preference store, and debug-log lines discarded.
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

} // namespace FuzzChecks
