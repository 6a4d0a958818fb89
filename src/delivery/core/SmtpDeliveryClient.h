// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "delivery/core/DeliveryClient.h"
#include "platform/net/SMTPSecureSocket.h"

// The program's SMTP client behind a delivery run (the sheet's
// sktDeliverMail). Tests that trust a private certificate authority install
// a socket factory hook, which every client made afterwards uses.
class SmtpDeliveryClient : public DeliveryClient
{
    Q_OBJECT

public:
    explicit SmtpDeliveryClient(QObject *parent = nullptr);
    ~SmtpDeliveryClient() override;

    // The client itself: its settings, time limits and pipelining switch.
    SMTPSecureSocket &socket() { return m_socket; }

    // Sets the server, port, account and encryption from the Deliver pane:
    // the port is the number the field starts with; the encryption row tag
    // -1 makes TLS optional (used when the server offers it), 0 to 3 make it
    // required with that connection type, and any other tag leaves both as
    // they are.
    static void configure(MailServerSettings &settings, const QString &server, const QString &portText,
                          const QString &userName, const QString &password, int encryptionTag);

    // Installs the factory of the sockets of clients made from now on (none:
    // the default); returns the previous one.
    static MailSocketFactory setSocketFactoryHook(MailSocketFactory factory);

    void AppendMessage(EmailMessagePtr message) override;
    QList<EmailMessagePtr> Messages() const override;
    qsizetype QueuedCount() const override;
    void DeleteAllMessages() override;
    void SendMail() override;
    void Disconnect() override;
    void DisconnectGracefully() override;
    QList<EmailMessagePtr> UnansweredMessages() const override;
    bool IsConnected() const override;
    qint32 LastErrorCode() const override;
    QString LastErrorReason() const override;

private:
    SMTPSecureSocket m_socket;
};
