// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "web/HTTPSocketTVX.h"

// The version check against the maker's feed: one GET of
// ServiceAddresses::UpdateCheckURL(), whose XML answer names the newest
// version, its download address and its release notes. The outcome is
// stored as the last update status (SoftwareUpdateLastMsg, and the time in
// SoftwareUpdateLastCheck after an answer), the Software Update panes are
// told through UpdateHost, and a newer version opens the update window.
//
// One engine serves the whole run. The front end starts a check only while
// the engine is not connected; it stays connected until the handler of the
// answer has returned, message boxes included.
class LegacyUpdateEngine : public HTTPSocketTVX
{
    Q_OBJECT

public:
    explicit LegacyUpdateEngine(QObject *parent = nullptr);

    // True for a check the user asked for: every outcome but an update is
    // told in a message box (a failed connection included), and the update
    // window opens even for a version the user chose not to be reminded of.
    bool showAllNotices = false;

    // Evaluates one answer and returns its outcome text, showing what
    // showAllNotices asks for.
    virtual QString ParsePage(const QString &page);

    // "<html>...<body ...>" + notes + "</body></html>", as the update window
    // shows them.
    static QString releaseNotesPage(const QString &notes);

protected:
    void Event_Connected() override;
    void Event_Error(qint32 code) override;
    void Event_PageReceived(const QString &url, qint32 httpStatus, const HTTPHeaders &headers,
                            const QByteArray &content) override;
    void Event_ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray &newData) override;

private:
    void report(const QString &outcome) const;

    qint64 iTotalBytesReceived = 0;
};
