// SPDX-License-Identifier: GPL-3.0-or-later
#include "flagging/MailboxCheck.h"

#include "flagging/RecordFlagging.h"
#include "core/CorePreferences.h"
#include "platform/net/ErrorCodeHandler.h"
#include "platform/net/SocketErrorCodes.h"
#include "platform/text/ControlPictures.h"
#include "platform/text/LineEnds.h"

#include <limits>

namespace {

// The number at the start of a text (blanks before it allowed), 0 when
// there is none; clamped to the Int32 range.
qint32 leadingNumber(QStringView text)
{
    // Skips blanks and tabs, takes one optional sign, then adds digits in 64 bits; as soon as the
    // magnitude passes the Int32 maximum it returns the bound for that sign. For example, " -42x"
    // gives -42, "abc" or an empty text gives 0, and "99999999999" stops at its tenth digit and
    // gives the maximum.
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // The check after each digit keeps the value far inside qint64, and the clamp handles
        // "-2147483648" as well: its magnitude passes the maximum and the minimum is returned.
        if (value > std::numeric_limits<qint32>::max())
            return negative ? std::numeric_limits<qint32>::min() : std::numeric_limits<qint32>::max();
    }
    // The magnitude is at most the Int32 maximum here, so the negation fits.
    return qint32(negative ? -value : value);
}

// The sentence for a socket code whose own text says nothing useful.
QString socketSentence(qint32 code)
{
    // An empty answer tells errorText to keep the handler's own text.
    switch (code) {
    case SocketErrorCode::ConnectionRefused:
        return QStringLiteral("The POP3 server refused the connection.");
    case 101:
    case 104:
        return QStringLiteral("The connection to the POP3 server failed.");
    case SocketErrorCode::LostConnection:
        return QStringLiteral("The connection to the POP3 server was lost.");
    case SocketErrorCode::TimedOut:
        return QStringLiteral("The POP3 server did not answer in time.");
    case SocketErrorCode::SecureChannelFailed:
        return QStringLiteral("A secure connection to the POP3 server could not be made.");
    case SocketErrorCode::SessionRefused:
        return QStringLiteral("The POP3 server closed the connection before it was ready.");
    case SocketErrorCode::ProtocolViolation:
        return QStringLiteral("The POP3 server's reply was not understood.");
    case SocketErrorCode::NetworkFailure:
        return QStringLiteral("The network connection to the POP3 server failed.");
    default:
        return QString();
    }
}

} // namespace

// Every client signal reaches exactly one handler; windowClosed cuts them all, so after it no
// handler runs again.
MailboxCheck::MailboxCheck(MailboxCheckView &view, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_client(std::make_unique<POP3SecureSocket>())
{
    connect(m_client.get(), &POP3SecureSocket::ConnectionEstablished, this, &MailboxCheck::onConnectionEstablished);
    connect(m_client.get(), &POP3SecureSocket::LoginSuccessful, this, &MailboxCheck::onLoginSuccessful);
    connect(m_client.get(), &POP3SecureSocket::ListReceived, this, &MailboxCheck::onListReceived);
    connect(m_client.get(), &POP3SecureSocket::MessageReceived, this, &MailboxCheck::onMessageReceived);
    connect(m_client.get(), &POP3SecureSocket::MessageDeleted, this, &MailboxCheck::onMessageDeleted);
    connect(m_client.get(), &POP3SecureSocket::ServerError, this, &MailboxCheck::onServerError);
    connect(m_client.get(), &POP3SecureSocket::ServerAvailable, this, &MailboxCheck::onServerAvailable);
    connect(m_client.get(), &POP3SecureSocket::Disconnected, this, &MailboxCheck::onDisconnected);
}

MailboxCheckView::RemovalOptions MailboxCheckView::RemovalOptions::stored()
{
    // The four preferences are read in the order of RemovalOptions' fields, which the brace
    // initialisation depends on.
    return {CorePreferences::GetPrefsBoolValue(kRemoveBouncesKey),
            CorePreferences::GetPrefsBoolValue(kRemoveBouncesRequireExistingKey),
            CorePreferences::GetPrefsBoolValue(kRemoveUnsubscribeKey),
            CorePreferences::GetPrefsBoolValue(kRemoveUnsubscribeRequireExistingKey)};
}

MailboxCheck::~MailboxCheck()
{
    // Releasing the client through windowClosed hands it to the event loop rather than destroying
    // it here; the m_closed guard makes a second call harmless.
    windowClosed();
}

QString MailboxCheck::errorText(qint32 code, const QString &reason)
{
    // codeText is set only for socket codes, so a reason that merely repeats the handler's text
    // can be dropped below.
    QString codeText;
    QString text;
    switch (code) {
    case POP3Error::PasswordRefused:
        text = QStringLiteral("Invalid POP3 password entered.");
        break;
    case POP3Error::UserRefused:
        text = QStringLiteral("Unknown POP3 username entered.");
        break;
    case POP3Error::DeleteFailed:
        text = QStringLiteral("Message failed to be deleted.");
        break;
    case POP3Error::ListFailed:
        text = QStringLiteral("Failed to list messages.");
        break;
    case POP3Error::TopFailed:
        text = QStringLiteral("Failed to retrieve lines.");
        break;
    case POP3Error::RetrieveFailed:
        text = QStringLiteral("Failed to retrieve message.");
        break;
    default:
        codeText = ErrorCodeHandler::GetSocketErrorMsg(code);
        text = codeText;
        // The fallback applies only when the handler has nothing useful and socketSentence knows
        // the code; otherwise the handler's text stands, even when it is empty.
        if (text.isEmpty() || text.startsWith(QLatin1String("Unknown Socket Error"))) {
            const QString sentence = socketSentence(code);
            if (!sentence.isEmpty())
                text = sentence + QStringLiteral("\n\nCode: ") + QString::number(code);
        }
    }
    // The reason may quote the server's own bytes.
    const QString why = ControlPictures::shown(reason.trimmed());
    // When both texts are empty the result is empty; when only the reason is set, the reason is
    // returned alone.
    if (why.isEmpty() || why == codeText.trimmed())
        return text;
    return text.isEmpty() ? why : text + QStringLiteral("\n\n") + why;
}

std::optional<QList<qint32>> MailboxCheck::parseListing(const QString &listing)
{
    QString text = listing;
    // Lone CRs become line ends too, so "+OK\r1 120\r\n.\r\n" splits into "+OK", "1 120" and ".".
    LineEnds::makeLf(text, LineEnds::LoneCr::MakeLf);
    const QStringList lines = text.split(u'\n');
    // split always returns at least one element, so first() is defined even for an empty reply.
    if (!lines.first().startsWith(QLatin1String("+OK"), Qt::CaseInsensitive))
        return std::nullopt;
    QList<qint32> numbers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.startsWith(u'.'))
            break;
        const qsizetype blank = line.indexOf(u' ');
        const QStringView field = blank < 0 ? QStringView(line) : QStringView(line).first(blank);
        qint32 number = 0;
        // The first character must be a digit, so "-3 80" gives 0 rather than -3.
        if (!field.isEmpty() && field.front() >= u'0' && field.front() <= u'9')
            number = leadingNumber(field);
        numbers.append(number);
    }
    return numbers;
}

bool MailboxCheck::start(const MailboxCheckSettings &settings, const QMAddressList &currentList)
{
    // A second Check press while one runs, or any press after the window has closed, does nothing.
    if (m_closed || m_running)
        return false;
    // The results are cleared before the settings are checked, so a beep still leaves empty lists
    // behind.
    m_bounces.clear();
    m_unsubscribes.clear();
    m_view.clearResults();
    if (settings.server.isEmpty() || settings.portText.isEmpty()) {
        m_view.beep();
        return false;
    }
    // "110abc" gives port 110; a text that has no leading number gives 0.
    m_client->Port = leadingNumber(settings.portText);
    m_client->Address = settings.server;
    m_client->Username = settings.username;
    m_client->Password = settings.password;
    // Any encryption value outside -1 to 3 leaves Secure and ConnectionType as an earlier check
    // set them.
    if (settings.encryption == -1) {
        m_client->Secure = false;
    } else if (settings.encryption >= 0 && settings.encryption <= 3) {
        m_client->Secure = true;
        m_client->ConnectionType = settings.encryption;
    }
    // The state is reset before the view hears of the check. A view call may close the window,
    // which leaves m_client null, so m_closed is tested after each view call before the client is
    // touched again.
    m_running = true;
    m_quitAsked = false;
    m_error.clear();
    m_view.checkStarted();
    if (m_closed)
        return false;
    m_view.setStatus(QStringLiteral("Connecting..."));
    if (m_closed)
        return false;
    // The addresses are gathered before Connect, so they are ready before any message can arrive.
    m_existing = RecordFlagging::existingAddresses(currentList);
    m_client->Connect();
    return true;
}

void MailboxCheck::windowClosed()
{
    if (m_closed)
        return;
    m_closed = true;
    m_running = false;
    // Deleted from the event loop, as this may run inside one of its own
    // events; cut off from here on, it sends nothing more, and its socket is
    // aborted without QUIT when it goes.
    m_client->disconnect(this);
    // After release, m_client is null; every path that reaches the client afterwards is guarded by
    // m_closed or m_running.
    m_client.release()->deleteLater();
}

void MailboxCheck::onConnectionEstablished()
{
    // m_running is false after finish or windowClosed, so late client events are ignored.
    if (!m_running)
        return;
    m_view.setStatus(QStringLiteral("Connection Established"));
}

void MailboxCheck::onLoginSuccessful()
{
    if (!m_running)
        return;
    m_view.setStatus(QStringLiteral("Login Successful"));
    if (m_closed)
        return;
    m_view.clearServerMessages();
    if (m_closed)
        return;
    // The numbers of an earlier check are dropped before LIST.
    m_removeNumbers.clear();
    m_messageNumbers.clear();
    m_view.setStatus(QStringLiteral("Listing Messages..."));
    if (m_closed)
        return;
    m_client->ListMessages();
}

void MailboxCheck::onListReceived(const QString &listing)
{
    if (!m_running)
        return;
    m_view.setStatus(QStringLiteral("List Received"));
    if (m_closed)
        return;
    const std::optional<QList<qint32>> numbers = parseListing(listing);
    m_messageNumbers = numbers.value_or(QList<qint32>());
    // A reply without "+OK" and an empty listing both end the check with QUIT and no error.
    if (m_messageNumbers.isEmpty()) {
        disconnectFromServer();
        return;
    }
    retrieveNext();
}

void MailboxCheck::onMessageReceived(qint32 number, const EmailMessagePtr &message)
{
    if (!m_running)
        return;
    m_view.setStatus(QStringLiteral("Message Received"));
    if (m_closed)
        return;
    handleMessage(number, message);
    if (m_closed)
        return;
    // The first number is the message just retrieved; removing it brings the next one to the
    // front.
    if (!m_messageNumbers.isEmpty())
        m_messageNumbers.removeFirst();
    if (!m_messageNumbers.isEmpty()) {
        retrieveNext();
        return;
    }
    m_view.setStatus(QStringLiteral("All Messages Received"));
    if (m_closed)
        return;
    if (m_removeNumbers.isEmpty()) {
        disconnectFromServer();
        return;
    }
    m_view.setStatus(QStringLiteral("Deleting Message..."));
    if (m_closed)
        return;
    // Deletion starts at the last marked number and onMessageDeleted walks backwards: marks [2, 5,
    // 7] send DELE 7, 5 and 2, then QUIT.
    m_client->DeleteMessage(m_removeNumbers.last());
}

void MailboxCheck::handleMessage(qint32 number, const EmailMessagePtr &message)
{
    auto mailboxMessage = std::make_shared<MailboxMessage>();
    mailboxMessage->OriginalMessage = message;
    mailboxMessage->MessageNumber = number;
    // The type is assigned before FindAddress runs; the parts are released once the address is
    // found, before the message is stored in the view.
    mailboxMessage->AssignType();
    mailboxMessage->FindAddress(m_existing);
    mailboxMessage->ReleaseParts();

    m_view.addServerMessage(mailboxMessage);
    if (m_closed)
        return;
    const QString &address = mailboxMessage->FoundEMail;
    // Messages of any other type appear only among the server messages; they are neither recorded
    // nor marked.
    switch (mailboxMessage->MessageType) {
    case MailboxMessage::Bounce:
        m_bounces.append(address);
        m_view.addBounceAddress(address);
        break;
    case MailboxMessage::Unsubscribe:
        m_unsubscribes.append(address);
        m_view.addUnsubscribeAddress(address);
        break;
    default:
        return;
    }
    if (m_closed)
        return;
    // Marked only now that the address stands in its result list.
    if (deletable(*mailboxMessage))
        m_removeNumbers.append(number);
}

bool MailboxCheck::deletable(const MailboxMessage &message) const
{
    // A message in which no address was found is never deleted: nothing
    // would record whom it was about.
    if (message.FoundEMail.isEmpty())
        return false;
    // The options are read again for each message, so a change during a check affects only later
    // messages.
    const MailboxCheckView::RemovalOptions options = m_view.removalOptions();
    switch (message.MessageType) {
    case MailboxMessage::Bounce:
        return options.removeBounces
            && (!options.removeBouncesRequireExisting || m_existing.contains(message.FoundEMail));
    case MailboxMessage::Unsubscribe:
        return options.removeUnsubscribe
            && (!options.removeUnsubscribeRequireExisting || m_existing.contains(message.FoundEMail));
    default:
        return false;
    }
}

void MailboxCheck::onMessageDeleted(qint32 number)
{
    if (!m_running)
        return;
    m_view.setStatus(QStringLiteral("Message Deleted"));
    if (m_closed)
        return;
    m_view.removeServerMessage(number);
    if (m_closed)
        return;
    // The deleted number is taken out of the marks; once none are left, the check sends QUIT.
    const qsizetype at = m_removeNumbers.lastIndexOf(number);
    if (at >= 0)
        m_removeNumbers.removeAt(at);
    if (m_removeNumbers.isEmpty()) {
        disconnectFromServer();
        return;
    }
    m_view.setStatus(QStringLiteral("Delete Message..."));
    if (m_closed)
        return;
    m_client->DeleteMessage(m_removeNumbers.last());
}

void MailboxCheck::onServerError(qint32 code, const QString &, qint32)
{
    if (!m_running)
        return;
    // A refusal's own words stay out of the status; the reason of a session
    // the client ended itself (a reply past its bound too) is what the user
    // needs to mend it.
    m_error = errorText(code, m_client->LastErrorReason());
    m_view.setStatus(m_error);
    if (m_closed)
        return;
    // Setting m_quitAsked stops onDisconnected from reporting a lost connection on top of this
    // error; without a connection there will be no Disconnected event, so the check ends here.
    if (m_client->IsConnected()) {
        m_quitAsked = true;
        m_client->DisconnectFromServer();
    } else {
        finish();
    }
}

void MailboxCheck::onServerAvailable()
{
    // The client tests a server only while it is not connected, so this
    // never comes in the middle of a check.
    if (m_closed)
        return;
    // This needs only m_closed, not m_running, because it never comes while a check runs.
    m_view.setStatus(QStringLiteral("Server Available"));
}

void MailboxCheck::onDisconnected()
{
    if (!m_running)
        return;
    // A session the check did not end was lost on the way: an error, or the
    // check would look complete with part of the mailbox unread.
    if (m_error.isEmpty() && !m_quitAsked) {
        m_error = errorText(SocketErrorCode::LostConnection);
        m_view.setStatus(m_error);
        if (m_closed)
            return;
    }
    // An error's text stays: it is the reason the check ended.
    if (m_error.isEmpty()) {
        m_view.setStatus(QStringLiteral("Disconnected"));
        if (m_closed)
            return;
    }
    finish();
}

void MailboxCheck::retrieveNext()
{
    m_view.setStatus(QStringLiteral("Retrieving Messages..."));
    if (m_closed)
        return;
    // Callers call this only while m_messageNumbers is not empty.
    m_client->RetrieveMessage(m_messageNumbers.first());
}

void MailboxCheck::disconnectFromServer()
{
    m_view.setStatus(QStringLiteral("Disconnecting..."));
    if (m_closed)
        return;
    // The flag is set before the request, so the Disconnected event that follows counts as an
    // ending the check asked for.
    m_quitAsked = true;
    m_client->DisconnectFromServer();
}

void MailboxCheck::finish()
{
    // m_running is cleared before checkEnded, so the view already sees the check as over; the
    // error box appears only while the window is still open.
    m_running = false;
    m_view.checkEnded();
    if (m_closed || m_error.isEmpty())
        return;
    m_view.showError(m_error);
}
