// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/core/SmtpDeliveryClient.h"

#include "delivery/core/DeliveryFormulas.h"
#include "platform/system/SwappableHook.h"

#include <algorithm>
#include <limits>

namespace {

// A function-local static is built on first use and is shared by every SmtpDeliveryClient in the
// process, so a hook installed once reaches all clients constructed later.
SwappableHook<MailSocketFactory> &factoryHook()
{
    static SwappableHook<MailSocketFactory> hook;
    return hook;
}

} // namespace

SmtpDeliveryClient::SmtpDeliveryClient(QObject *parent)
    : DeliveryClient(parent)
{
    // The factory is applied only when the hook holds one; otherwise the socket keeps its own way
    // of making connections. Clients already built keep whatever factory they got here.
    if (MailSocketFactory factory = factoryHook().get())
        m_socket.setSocketFactory(std::move(factory));
    // Each socket signal is forwarded to the matching DeliveryClient signal, so the delivery run
    // connects only to the abstract client and never to the socket type.
    connect(&m_socket, &SMTPSecureSocket::ConnectionEstablished, this, &DeliveryClient::ConnectionEstablished);
    connect(&m_socket, &SMTPSecureSocket::MessageDataGoingOut, this, &DeliveryClient::MessageDataGoingOut);
    connect(&m_socket, &SMTPSecureSocket::MessageSent, this, &DeliveryClient::MessageSent);
    connect(&m_socket, &SMTPSecureSocket::ServerError, this, &DeliveryClient::ServerError);
    connect(&m_socket, &SMTPSecureSocket::MailSent, this, &DeliveryClient::MailSent);
    // SendProgress is re-emitted through a lambda that passes the sent and remaining counts
    // unchanged.
    connect(&m_socket, &SMTPSecureSocket::SendProgress, this,
            [this](qint32 sent, qint32 left) { return Q_EMIT SendProgress(sent, left); });
    connect(&m_socket, &SMTPSecureSocket::Error, this, &DeliveryClient::Error);
}

SmtpDeliveryClient::~SmtpDeliveryClient() = default;

void SmtpDeliveryClient::configure(MailServerSettings &settings, const QString &server, const QString &portText,
                                   const QString &userName, const QString &password, int encryptionTag)
{
    settings.Address = server;
    // leadingInteger reads the number at the start of the field, so a port text such as "587
    // (TLS)" gives 587.
    const qint64 port = DeliveryFormulas::leadingInteger(portText);
    // The 64-bit result is clamped into the qint32 range before narrowing. For example, 5000000000
    // becomes 2147483647 instead of wrapping to an unrelated port.
    settings.Port = qint32(std::clamp<qint64>(port, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
    settings.Username = userName;
    settings.Password = password;
    // Tag -1 clears Secure but leaves ConnectionType as it was. The sheet passes -2 when no row is
    // chosen, and that value falls through both branches and changes neither field.
    if (encryptionTag == -1) {
        settings.Secure = false;
    } else if (encryptionTag >= 0 && encryptionTag <= 3) {
        settings.Secure = true;
        settings.ConnectionType = encryptionTag;
    }
}

MailSocketFactory SmtpDeliveryClient::setSocketFactoryHook(MailSocketFactory factory)
{
    // exchange stores the new factory and hands back the old one, so a test can put the previous
    // factory back when it finishes.
    return factoryHook().exchange(std::move(factory));
}

void SmtpDeliveryClient::AppendMessage(EmailMessagePtr message)
{
    m_socket.AppendMessage(std::move(message));
}

QList<EmailMessagePtr> SmtpDeliveryClient::Messages() const
{
    return m_socket.Messages();
}

qsizetype SmtpDeliveryClient::QueuedCount() const
{
    // The count is the size of the list the socket returns for its queued messages.
    return m_socket.Messages().size();
}

void SmtpDeliveryClient::DeleteAllMessages()
{
    m_socket.DeleteAllMessages();
}

void SmtpDeliveryClient::SendMail()
{
    m_socket.SendMail();
}

void SmtpDeliveryClient::Disconnect()
{
    m_socket.Disconnect();
}

void SmtpDeliveryClient::DisconnectGracefully()
{
    m_socket.DisconnectGracefully();
}

QList<EmailMessagePtr> SmtpDeliveryClient::UnansweredMessages() const
{
    return m_socket.UnansweredMessages();
}

bool SmtpDeliveryClient::IsConnected() const
{
    return m_socket.IsConnected();
}

qint32 SmtpDeliveryClient::LastErrorCode() const
{
    return m_socket.LastErrorCode();
}

QString SmtpDeliveryClient::LastErrorReason() const
{
    return m_socket.LastErrorReason();
}
