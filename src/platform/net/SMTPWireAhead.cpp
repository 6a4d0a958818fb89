// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/net/SMTPWireAhead.h"

#include <atomic>
#include <exception>
#include <utility>

namespace {

// Messages written ahead at most. More buys nothing once the writer keeps
// ahead of the server, and every one of them holds its wire form.
constexpr qsizetype kWindow = 8;
// The writer is given work again only once it has run this low, so it
// writes several messages per wake-up instead of sleeping between each.
constexpr qsizetype kRefillBelow = kWindow / 2;

} // namespace

struct SMTPWireAhead::Task
{
    Task(EmailMessage copy, Writer writer)
        : message(std::move(copy))
        , writer(std::move(writer))
    {
    }

    const EmailMessage message;
    const Writer writer;
    std::promise<Written> result;
    std::atomic<bool> dropped = false;

    void run()
    {
        // Let go before its turn came: the promise breaks unread.
        if (dropped.load(std::memory_order_relaxed))
            return;
        try {
            result.set_value(SMTPWireAhead::write(writer, message));
        } catch (...) {
            result.set_exception(std::current_exception());
        }
    }
};

SMTPWireAhead::SMTPWireAhead()
{
    m_pool.setMaxThreadCount(1);
}

SMTPWireAhead::~SMTPWireAhead()
{
    clear();
    m_pool.waitForDone();
}

void SMTPWireAhead::setWriter(Writer writer)
{
    clear();
    m_writer = std::move(writer);
}

SMTPWireAhead::Written SMTPWireAhead::write(const Writer &writer, const EmailMessage &message)
{
    Written written;
    written.wire = writer ? writer(message) : MessageWriter::write(message);
    written.data = written.wire.smtpData();
    written.wire.content = QByteArray();
    return written;
}

void SMTPWireAhead::fill(const QList<EmailMessagePtr> &queue, qsizetype next)
{
    qsizetype kept = 0;
    while (kept < qsizetype(m_ahead.size()) && next + kept < queue.size()
           && m_ahead[size_t(kept)].message == queue.at(next + kept))
        ++kept;
    dropFrom(kept);
    if (kept >= kRefillBelow)
        return;
    QList<std::shared_ptr<Task>> tasks;
    for (qsizetype index = next + kept; index < queue.size() && qsizetype(m_ahead.size()) < kWindow; ++index) {
        const EmailMessagePtr &message = queue.at(index);
        auto task = std::make_shared<Task>(*message, m_writer);
        std::future<Written> written = task->result.get_future();
        tasks.append(task);
        m_ahead.push_back({message, std::move(task), std::move(written)});
    }
    if (tasks.isEmpty())
        return;
    // One hand-over for the lot; each result is there as soon as it is
    // written. The tasks alone are captured: they outlive this object if
    // need be.
    m_pool.start([tasks = std::move(tasks)] {
        for (const std::shared_ptr<Task> &task : tasks)
            task->run();
    });
}

SMTPWireAhead::Written SMTPWireAhead::take(const EmailMessagePtr &message)
{
    while (!m_ahead.empty() && m_ahead.front().message != message) {
        m_ahead.front().task->dropped = true;
        m_ahead.pop_front();
    }
    if (m_ahead.empty())
        return write(m_writer, *message);
    std::future<Written> written = std::move(m_ahead.front().written);
    m_ahead.pop_front();
    return written.get();
}

void SMTPWireAhead::clear()
{
    dropFrom(0);
}

void SMTPWireAhead::dropFrom(qsizetype index)
{
    for (auto it = m_ahead.begin() + index; it != m_ahead.end(); ++it)
        it->task->dropped = true;
    m_ahead.erase(m_ahead.begin() + index, m_ahead.end());
}
