// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <utility>

// Why a call failed, in the words the user is to read; a call that went well
// answers the empty Failure. The libraries without widgets return it and
// never show it themselves: their caller shows it (show(), the plain message
// box, on the main thread) or writes it to the debug log (log()), as its
// place calls for. A worker keeps it for its owner, which shows it.
class [[nodiscard]] Failure
{
public:
    Failure() = default;
    explicit Failure(QString text)
        : m_failed(true)
        , m_text(std::move(text))
    {
    }

    // A failure with nothing to tell: the caller gave nothing to act on.
    static Failure untold()
    {
        Failure failure;
        failure.m_failed = true;
        return failure;
    }

    bool ok() const { return !m_failed; }
    bool failed() const { return m_failed; }
    const QString &text() const { return m_text; }

    // In the plain message box (PlainAlert), when there is a failure with
    // words.
    void show() const;
    // To the debug log, when there is a failure with words.
    void log() const;

private:
    bool m_failed = false;
    QString m_text;
};
