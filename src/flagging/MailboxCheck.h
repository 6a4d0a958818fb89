// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flagging/MailboxCheckView.h"
#include "flagging/MailboxMessage.h"
#include "model/QMAddressList.h"
#include "platform/net/POP3SecureSocket.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

// The server settings a check reads from the message window.
struct MailboxCheckSettings
{
    QString server;   // the POP3 server box's text
    QString portText; // the port field's text; the number at its start counts
    QString username;
    QString password;
    // The tag of the chosen encryption row: -1 plain ("None"), 0 to 3 TLS;
    // any other value changes nothing.
    qint32 encryption = -1;
};

// The mailbox check of the Unsubscribe Manager: reads every message of a POP3
// mailbox one by one, classifies it, lists it and the address found in it,
// and deletes the classified messages the removal options allow, from the
// last to the first, at the end. It drives the POP3 client on the main
// thread, each event's handler issuing the next command, and shows its
// progress through the view.
//
// A message is deleted only after its address has been listed: every
// retrieval comes first, then DELE from the last marked message to the first,
// then QUIT, at which the server really deletes. So when the connection drops
// or the window closes mid-check, no QUIT is sent and every message stays;
// the result lists keep every address found so far.
//
// The client's answer to a server test (ServerAvailable) shows "Server
// Available" as the status. No check asks for one; it is not part of a
// check and changes nothing else.
//
// A check that ends on an error (a refused login, an unreachable server, a
// failed TLS handshake, a session lost before the check ended it) keeps the
// error's text as its status, "Disconnected" never replacing it, and the view
// shows the same text in a message box once the check is over; it never
// looks like an empty check that went well.
class MailboxCheck : public QObject
{
    Q_OBJECT

public:
    explicit MailboxCheck(MailboxCheckView &view, QObject *parent = nullptr);
    ~MailboxCheck() override;

    // The client, for its time limits and, in tests, its socket factory.
    POP3SecureSocket &client() { return *m_client; }

    // Check pressed: empties the result lists, then, with a server and a
    // port, connects with the settings and takes the addresses of the list
    // for the removal tests. Without either it beeps and returns false.
    bool start(const MailboxCheckSettings &settings, const QMAddressList &currentList);

    bool isRunning() const { return m_running; }

    // The window has closed: the client is dropped at once without QUIT, so
    // the server deletes nothing, and no handler runs again.
    void windowClosed();

    // What the check has found so far, in the order the view was given it.
    QStringList bounceAddresses() const { return m_bounces; }
    QStringList unsubscribeAddresses() const { return m_unsubscribes; }

    // The status text of a ServerError: the client's refusal codes 1 to 6
    // have their own texts; a socket code gets ErrorCodeHandler's text, or,
    // where that is empty or unknown, a sentence of its own and "Code: N",
    // and then, after an empty line, the client's reason (the certificate's
    // fault, no STLS offered, the time limit, a reply past its bound...)
    // when it says more, its control characters shown as symbols
    // (ControlPictures). The check passes the client's own words alone,
    // never the server's.
    static QString errorText(qint32 code, const QString &reason = {});

    // The message numbers of a LIST reply, in order; nullopt when its first
    // line does not begin with "+OK". A line whose first field does not begin
    // with a number gives 0.
    static std::optional<QList<qint32>> parseListing(const QString &listing);

private:
    void onConnectionEstablished();
    void onLoginSuccessful();
    void onListReceived(const QString &listing);
    void onMessageReceived(qint32 number, const EmailMessagePtr &message);
    void onMessageDeleted(qint32 number);
    void onServerError(qint32 code, const QString &text, qint32 number);
    void onServerAvailable();
    void onDisconnected();

    void handleMessage(qint32 number, const EmailMessagePtr &message);
    bool deletable(const MailboxMessage &message) const;
    void retrieveNext();
    void disconnectFromServer();
    void finish();

    MailboxCheckView &m_view;
    std::unique_ptr<POP3SecureSocket> m_client;
    bool m_running = false;
    bool m_closed = false;
    bool m_quitAsked = false;
    QString m_error;
    QList<qint32> m_messageNumbers; // still to retrieve; the first is under way
    QList<qint32> m_removeNumbers;  // marked for deletion, in retrieval order
    QSet<QString> m_existing;       // the list's addresses, in lower case
    QStringList m_bounces;
    QStringList m_unsubscribes;
};
