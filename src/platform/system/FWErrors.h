// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/system/NativeStack.h"

#include <QString>
#include <QStringList>

#include <array>
#include <stdexcept>

// The program's own exception kinds. Errors inside the program are
// exceptions; one that nobody handles reaches the crash reporter. Each kind
// names the situation the callers test for.
//
// An exception records where it was made (at most 64 return addresses);
// the frames are named only when a crash text asks for them.
class FWException : public std::runtime_error
{
public:
    explicit FWException(const QString &message = QString(), int errorNumber = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_errorNumber(errorNumber)
    {
        m_frameCount = NativeStack::capture(m_frames.data(), int(m_frames.size()));
    }
    const QString &message() const { return m_message; }
    int errorNumber() const { return m_errorNumber; }
    // One line a frame, innermost first.
    QStringList stack() const { return NativeStack::describe(m_frames.data(), m_frameCount); }

private:
    QString m_message;
    int m_errorNumber;
    std::array<void *, NativeStack::kMaxFrames> m_frames{};
    int m_frameCount = 0;
};

// A value of one kind was used as another (a registered default of the wrong
// kind, an array that is not an array of dictionaries).
class TypeMismatchException : public FWException
{
public:
    using FWException::FWException;
};

// A missing object was used.
class NilObjectException : public FWException
{
public:
    using FWException::FWException;
};

// A value of a kind an operation does not handle.
class UnsupportedFormatException : public FWException
{
public:
    using FWException::FWException;
};

// An index outside an array or a text.
class OutOfBoundsException : public FWException
{
public:
    using FWException::FWException;
};

// A file or stream operation failed; errorNumber() holds the system's error
// number (errno) and message() its text.
class IOException : public FWException
{
public:
    using FWException::FWException;
};
