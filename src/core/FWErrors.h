// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

// The program's own exception kinds. Errors inside the program are
// exceptions; one that nobody handles reaches the crash reporter. Each kind
// names the situation the callers test for.
class FWException : public std::runtime_error
{
public:
    explicit FWException(const QString &message = QString(), int errorNumber = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_errorNumber(errorNumber)
    {
    }
    const QString &message() const { return m_message; }
    int errorNumber() const { return m_errorNumber; }

private:
    QString m_message;
    int m_errorNumber;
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
