// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/mail/EmailMessage.h"
#include "platform/mail/MessageWriter.h"

#include <QByteArray>
#include <QList>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <future>
#include <memory>

using EmailMessagePtr = std::shared_ptr<EmailMessage>;

// Writes the wire forms of the next few queued messages of the SMTP client
// on a thread of its own, while the client's thread talks to the server:
// writing a message costs about as much as the round trip it waits for.
//
// Only a window of messages is written ahead, so a long set holds few wire
// forms and each "Date" is stamped shortly before its message goes out. The
// writing thread reads a copy of each message taken when it is handed over
// (the fields share their data, so the copy is cheap), never the caller's
// object, which stays free to change on the client's thread. A writing
// task holds only its own copy and result: dropping them, or destroying
// this object, never leaves the thread writing into freed memory, and the
// destructor waits for a write in progress.
class SMTPWireAhead
{
public:
    // A message's wire form with its DATA payload; the content itself is
    // let go once the payload is made.
    struct Written
    {
        WireMessage wire;
        QByteArray data;
    };
    using Writer = std::function<WireMessage(const EmailMessage &message)>;

    SMTPWireAhead();
    ~SMTPWireAhead();
    SMTPWireAhead(const SMTPWireAhead &) = delete;
    SMTPWireAhead &operator=(const SMTPWireAhead &) = delete;

    // How each wire form is written; MessageWriter::write unless set. It
    // runs on the writing thread, and what it throws reaches take().
    void setWriter(Writer writer);

    // Starts writing queue[next] and the messages after it, up to the
    // window; what was written ahead for messages no longer there is let go.
    void fill(const QList<EmailMessagePtr> &queue, qsizetype next);
    // The wire form of the message: written ahead (waiting for it if still
    // being written) or, when it was not, written here and now. Throws what
    // the writer threw.
    Written take(const EmailMessagePtr &message);
    // Lets go of everything written or being written ahead; messages not
    // started are never written.
    void clear();

private:
    struct Task;
    struct Ahead
    {
        EmailMessagePtr message;
        std::shared_ptr<Task> task;
        std::future<Written> written;
    };

    void dropFrom(qsizetype index);
    static Written write(const Writer &writer, const EmailMessage &message);

    Writer m_writer;
    std::deque<Ahead> m_ahead;
    // One thread, so the messages are written in queue order.
    QThreadPool m_pool;
};
