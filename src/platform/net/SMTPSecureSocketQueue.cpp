// SPDX-License-Identifier: GPL-3.0-or-later
// The SMTP client's queue: each message's transaction, its replies, and the
// order in which outcomes are reported.
#include "platform/net/SMTPSecureSocket.h"

#include "platform/net/SMTPSecureSocketTransaction.h"
#include "platform/net/SocketErrorCodes.h"

#include <QPointer>

#include <algorithm>
#include <exception>
#include <limits>

namespace {

// Refusals the client makes itself, before anything goes on the wire, use
// the reply codes a server would give, so the caller files them the same way.
constexpr int kBadAddressCode = 553;
constexpr int kNoRecipientCode = 554;

qint32 clampToInt32(qint64 value)
{
    return qint32(std::min<qint64>(value, std::numeric_limits<qint32>::max()));
}

} // namespace

void SMTPSecureSocket::AppendMessage(EmailMessagePtr message)
{
    if (!message)
        return;
    m_messages.append(std::move(message));
    // While the server answers the messages before, this one can be written.
    if (m_live && m_stage == Stage::Ready && !m_stopping && m_startedCount < m_messages.size())
        m_wireAhead.fill(m_messages, m_startedCount);
}

void SMTPSecureSocket::DeleteAllMessages()
{
    m_messages.clear();
    m_wireAhead.clear();
    m_startedCount = 0;
    m_mailSentDue = false;
    m_unanswered.clear();
    for (const TransactionPtr &transaction : m_transactions)
        transaction->dropped = true;
    if (m_live)
        pump();
}

bool SMTPSecureSocket::awaitingAnswers() const
{
    return std::any_of(m_transactions.begin(), m_transactions.end(), [](const TransactionPtr &transaction) {
        return !transaction->decided && !transaction->dropped && !transaction->withdrawn && transaction->dataFrom >= 0;
    });
}

bool SMTPSecureSocket::dataStillGoingOut() const
{
    return std::any_of(m_transactions.begin(), m_transactions.end(), [this](const TransactionPtr &transaction) {
        return transaction->dataTo > bytesConfirmed();
    });
}

void SMTPSecureSocket::reportProgress()
{
    QPointer<SMTPSecureSocket> self(this);
    const quint64 session = m_session;
    const std::deque<TransactionPtr> transactions = m_transactions;
    for (const TransactionPtr &transaction : transactions) {
        if (transaction->dataFrom < 0 || transaction->dropped)
            continue;
        const qint64 size = transaction->data.size();
        const qint64 sent = std::clamp(bytesConfirmed() - transaction->dataFrom, qint64(0), size);
        if (sent <= transaction->progressReported)
            continue;
        transaction->progressReported = sent;
        const bool stop = Q_EMIT SendProgress(clampToInt32(sent), clampToInt32(size - sent));
        if (!self || !m_live || m_session != session)
            return;
        if (stop) {
            endSession(SocketErrorCode::LostConnection, Closing::Cut);
            return;
        }
    }
}

void SMTPSecureSocket::handleTransactionReply(const Pending &pending, int code, const QString &text)
{
    const TransactionPtr &transaction = pending.transaction;
    switch (pending.kind) {
    case Expect::Mail:
        if (!SmtpReply::isPositive(code))
            transaction->refuse(code, text);
        envelopeReplyRead(transaction);
        return;
    case Expect::Rcpt:
        ++transaction->recipientsAnswered;
        if (!SmtpReply::isPositive(code))
            transaction->refuse(code, text);
        envelopeReplyRead(transaction);
        return;
    case Expect::Data:
        if (code == 354) {
            if (transaction->decided || transaction->dropped || transaction->withdrawn) {
                // The server waits for data we will not send; only a cut
                // connection withdraws the transaction.
                endSession(SocketErrorCode::LostConnection, Closing::Cut);
                return;
            }
            --transaction->envelopeRepliesDue;
            beginData(transaction);
            return;
        }
        transaction->refuse(code, text);
        envelopeReplyRead(transaction);
        return;
    case Expect::DataEnd:
        if (SmtpReply::isPositive(code)) {
            transaction->decided = true;
            transaction->sent = true;
        } else {
            transaction->refuse(code, text);
        }
        return;
    default:
        return;
    }
}

void SMTPSecureSocket::envelopeReplyRead(const TransactionPtr &transaction)
{
    --transaction->envelopeRepliesDue;
    if (transaction->dropped)
        transaction->refuse(0, QString());
    if (m_stopping)
        return; // nothing more goes out; the session ends when the answers are in
    if (transaction->decided) {
        if (transaction->envelopeRepliesDue > 0)
            return; // the rest of a pipelined envelope is still to come
        // The transaction is open on the server; close it before the next.
        sendCommand("RSET", Expect::Rset);
        if (m_envelope == transaction)
            m_envelope.reset();
        return;
    }
    if (transaction->envelopeRepliesDue > 0)
        return;
    // Lock-step, or the envelope of a message with several recipients: the
    // next command follows the last reply.
    if (transaction->recipientsSent < transaction->recipients.size()) {
        const QString &recipient = transaction->recipients.at(transaction->recipientsSent++);
        ++transaction->envelopeRepliesDue;
        sendCommand("RCPT TO:<" + recipient.toUtf8() + '>', Expect::Rcpt, transaction);
    } else if (!transaction->dataCommandSent) {
        transaction->dataCommandSent = true;
        ++transaction->envelopeRepliesDue;
        sendCommand("DATA", Expect::Data, transaction);
    }
}

void SMTPSecureSocket::pump()
{
    if (m_pumping) {
        m_pumpAgain = true;
        return;
    }
    QPointer<SMTPSecureSocket> self(this);
    const quint64 session = m_session;
    const auto stillHere = [&] { return self && m_live && m_session == session; };
    m_pumping = true;
    bool again = true;
    while (again && stillHere()) {
        again = false;
        m_pumpAgain = false;
        if (!reportDecided())
            break;
        if (m_notice) {
            const Notice notice = *m_notice;
            m_notice.reset();
            Q_EMIT ServerError(notice.code, notice.text, nullptr);
            if (!stillHere())
                break;
        }
        if (m_endAfterNotice) {
            endSession(m_endCode, m_quitAtEnd ? Closing::Quit : Closing::Flush, m_endReason);
            break;
        }
        if (m_stopping) {
            // Every answer due is in: QUIT when the server expects nothing
            // more, else (a withdrawn envelope still being answered) a cut.
            if (!awaitingAnswers())
                endSession(SocketErrorCode::LostConnection, m_pending.empty() ? Closing::Quit : Closing::Cut);
            break;
        }
        if (m_stage == Stage::Ready) {
            if (startNextTransaction()) {
                again = true;
            } else if (m_mailSentDue && m_messages.isEmpty() && m_transactions.empty() && !m_envelope) {
                // Every message reported and no transaction left open.
                m_mailSentDue = false;
                Q_EMIT MailSent();
                again = true;
            }
        }
        // A handler that queued more or asked to send again.
        again = again || m_pumpAgain;
    }
    if (!self)
        return;
    m_pumping = false;
    if (m_live)
        armForNextReply();
}

bool SMTPSecureSocket::reportDecided()
{
    QPointer<SMTPSecureSocket> self(this);
    const quint64 session = m_session;
    while (!m_transactions.empty() && m_transactions.front()->decided) {
        const TransactionPtr transaction = m_transactions.front();
        m_transactions.pop_front();
        if (transaction->dropped || transaction->withdrawn)
            continue;
        const qsizetype index = m_messages.indexOf(transaction->message);
        if (index >= 0) {
            m_messages.removeAt(index);
            if (index < m_startedCount)
                --m_startedCount;
        }
        if (transaction->sent)
            Q_EMIT MessageSent(transaction->message);
        else
            Q_EMIT ServerError(transaction->code, transaction->text, transaction->message);
        if (!self || !m_live || m_session != session)
            return false;
    }
    return true;
}

bool SMTPSecureSocket::startNextTransaction()
{
    if (m_envelope)
        return false;
    const bool pipelining = m_pipelining && usePipelining;
    if (!pipelining && (!m_transactions.empty() || !m_pending.empty()))
        return false;
    if (m_startedCount >= m_messages.size())
        return false;

    auto transaction = std::make_shared<Transaction>();
    transaction->message = m_messages.at(m_startedCount++);
    m_transactions.push_back(transaction);

    SMTPWireAhead::Written written;
    try {
        written = m_wireAhead.take(transaction->message);
    } catch (const std::exception &error) {
        transaction->refuse(kNoRecipientCode, QString::fromUtf8(error.what()));
        return true;
    }
    const WireMessage &wire = written.wire;
    if (!wire.unusableAddresses.isEmpty()) {
        transaction->refuse(kBadAddressCode, QStringLiteral("Address not usable in an SMTP command: ")
                                                 + wire.unusableAddresses.join(QStringLiteral(", ")));
        return true;
    }
    if (wire.envelopeSender.isEmpty()) {
        transaction->refuse(kBadAddressCode, QStringLiteral("No sender address"));
        return true;
    }
    if (wire.envelopeRecipients.isEmpty()) {
        transaction->refuse(kNoRecipientCode, QStringLiteral("No recipient address"));
        return true;
    }
    transaction->sender = wire.envelopeSender;
    transaction->recipients = wire.envelopeRecipients;
    transaction->eightBit = wire.eightBit;
    transaction->data = std::move(written.data);
    m_envelope = transaction;

    QByteArray mail = "MAIL FROM:<" + transaction->sender.toUtf8() + '>';
    if (transaction->eightBit && m_eightBitMime)
        mail += " BODY=8BITMIME";
    ++transaction->envelopeRepliesDue;
    sendCommand(mail, Expect::Mail, transaction);
    if (pipelining) {
        for (const QString &recipient : std::as_const(transaction->recipients)) {
            ++transaction->recipientsSent;
            ++transaction->envelopeRepliesDue;
            sendCommand("RCPT TO:<" + recipient.toUtf8() + '>', Expect::Rcpt, transaction);
        }
        // DATA joins the group only when a refused recipient means no
        // recipient at all: then the server must refuse DATA too, and never
        // waits for data meant for part of the recipients.
        if (transaction->recipients.size() == 1) {
            transaction->dataCommandSent = true;
            ++transaction->envelopeRepliesDue;
            sendCommand("DATA", Expect::Data, transaction);
        }
    }
    prepareNext();
    return true;
}

void SMTPSecureSocket::prepareNext()
{
    // The commands are on their way before the next messages are handed to
    // the writer, so the server works on this one meanwhile.
    flushTransport();
    if (m_live && m_startedCount < m_messages.size())
        m_wireAhead.fill(m_messages, m_startedCount);
}

void SMTPSecureSocket::beginData(const TransactionPtr &transaction)
{
    QPointer<SMTPSecureSocket> self(this);
    const quint64 session = m_session;
    Q_EMIT MessageDataGoingOut(transaction->message);
    if (!self || !m_live || m_session != session)
        return;
    transaction->dataFrom = bytesHandedOver();
    if (debugging())
        debugLine(QStringLiteral("SMTP > (message data, %1 bytes)").arg(transaction->data.size()));
    sendBytes(transaction->data);
    transaction->dataTo = bytesHandedOver();
    m_pending.push_back({Expect::DataEnd, transaction});
    if (m_envelope == transaction)
        m_envelope.reset();
}
