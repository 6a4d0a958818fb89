// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What http_request_helper printed about its one request.
struct HelperRequest
{
    QString end;
    QString reason;
    qint64 peakBefore = -1; // kB
    qint64 peakAfter = -1;
    qint64 readBefore = -1; // bytes the process's read calls returned
    qint64 readAfter = -1;
    QString failure; // why the helper gave no account

    // The helper's lines, read into their fields.
    static HelperRequest fromOutput(const QByteArray &output);
};

// The path of http_request_helper.
QString httpRequestHelper();

// Runs the request in a process of its own, whose peak memory is the
// request's alone. A process whose memory grows past what any bounded
// request takes, or that does not end, is killed instead of waited for.
HelperRequest requestInAProcess(const QStringList &arguments);
