// SPDX-License-Identifier: GPL-3.0-or-later
#include "mailbox_helper.h"

#include "support/PythonPeer.h"
#include "support/TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

// Appends the line before calling the hook, so a hook already finds its own line at the end of
// events; an empty hook is skipped.
void RecordingView::note(const QString &event)
{
    events.append(event);
    if (inside)
        inside(event);
}

// Rows are emptied before the line is recorded, so a hook reacting to "clear-messages" already
// sees no rows.
void RecordingView::clearServerMessages()
{
    rows.clear();
    note(QStringLiteral("clear-messages"));
}

void RecordingView::addServerMessage(const MailboxMessageRef &message)
{
    rows.append(message);
    note(QStringLiteral("row:%1:%2:%3:%4")
             .arg(message->MessageNumber)
             .arg(message->OriginalMessage->Subject(), message->FoundEMail,
                  MailboxMessage::typeWord(message->MessageType)));
}

// Looks the row up by its message number, not its position, so rows a hook has reordered still
// lose the right one. Only the first row with that number goes. An unknown number removes nothing
// but is still recorded.
void RecordingView::removeServerMessage(qint32 number)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i)->MessageNumber == number) {
            rows.removeAt(i);
            break;
        }
    }
    note(QStringLiteral("remove:%1").arg(number));
}

// Clears only the two address lists; the rows stay.
void RecordingView::clearResults()
{
    bounces.clear();
    unsubscribes.clear();
    note(QStringLiteral("clear-results"));
}

void RecordingView::addBounceAddress(const QString &address)
{
    bounces.append(address);
    note(QStringLiteral("bounce:") + address);
}

void RecordingView::addUnsubscribeAddress(const QString &address)
{
    unsubscribes.append(address);
    note(QStringLiteral("unsubscribe:") + address);
}

// True once "end" appears anywhere; on a failure the "error:" line follows it.
bool RecordingView::ended() const
{
    return events.contains(QStringLiteral("end"));
}

// mid(7) drops the seven characters of "status:".
QStringList RecordingView::statuses() const
{
    QStringList found;
    for (const QString &event : events) {
        if (event.startsWith(QLatin1String("status:")))
            found.append(event.mid(7));
    }
    return found;
}

QList<qint32> RecordingView::rowNumbers() const
{
    QList<qint32> numbers;
    for (const MailboxMessageRef &row : rows)
        numbers.append(row->MessageNumber);
    return numbers;
}

// Each rule pairs a text with the part of the message named second: two on the sender, four on the
// subject.
QList<MailboxRule> firstRunBounceRules()
{
    return {{QStringLiteral("MAILER-DAEMON"), QStringLiteral("Sender")},
            {QStringLiteral("postmaster"), QStringLiteral("Sender")},
            {QStringLiteral("error"), QStringLiteral("Subject")},
            {QStringLiteral("returned"), QStringLiteral("Subject")},
            {QStringLiteral("failure"), QStringLiteral("Subject")},
            {QStringLiteral("Could Not Be Delivered"), QStringLiteral("Subject")}};
}

// The same three words, once for the subject and once for the body.
QList<MailboxRule> firstRunUnsubscribeRules()
{
    return {{QStringLiteral("remove"), QStringLiteral("Subject")},
            {QStringLiteral("delete"), QStringLiteral("Subject")},
            {QStringLiteral("unsubscribe"), QStringLiteral("Subject")},
            {QStringLiteral("remove"), QStringLiteral("Body")},
            {QStringLiteral("delete"), QStringLiteral("Body")},
            {QStringLiteral("unsubscribe"), QStringLiteral("Body")}};
}

// A message may sit in new or in cur, so both are read. The second dot-separated field plus one
// gives the POP3-style number: "1.2.seed" gives 3. Deleted messages are simply absent.
QList<int> seededMessagesOnServer(const QString &workFolder, const QString &user)
{
    // Seed files are named "<time>.<index>.seed", the index from 0.
    const QString maildir = workFolder + QStringLiteral("/mail/") + user + QStringLiteral("/Maildir");
    QList<int> numbers;
    for (const QString &sub : {QStringLiteral("/new"), QStringLiteral("/cur")}) {
        for (const QString &name : QDir(maildir + sub).entryList(QDir::Files))
            numbers.append(name.section(u'.', 1, 1).toInt() + 1);
    }
    // Directory order, and new followed by cur, is not numeric order.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Certificates come first because their files are passed to the peer. The first failure's text is
// returned.
QString startMailboxPeer(PythonPeer &peer, TestCertificates &certificates, const QString &tlsFolder,
                         std::unique_ptr<QTemporaryDir> &work, const QString &user, const QString &password)
{
    if (!certificates.create(tlsFolder))
        return certificates.error();
    // The work folder is the out parameter, so the caller owns it and it lives as long as the
    // server needs it.
    work = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/qm-dovecot-XXXXXX"));
    if (!work->isValid())
        return QStringLiteral("no folder for the server");
    // Owner rwx, group and others r-x, so processes running as another user can enter the folder
    // and read it.
    QFile::setPermissions(work->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    if (!peer.start(QStringLiteral(QM_TEST_SUPPORT_DIR "/pop3_peer.py"),
                    {work->path(), QStringLiteral(QM_TEST_DATA_DIR "/flagging/mailbox"), user, password,
                     certificates.certificateFile(), certificates.keyFile()}))
        return peer.error();
    // An empty string means the peer started.
    return QString();
}
