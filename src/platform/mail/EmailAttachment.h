// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A file carried by a message. Data holds the file's bytes already in their
// transfer encoding, Base64 in lines of 76 characters unless the content
// encoding says otherwise, so one attachment can be put into thousands of
// messages without encoding it again. Copies share their data.
class EmailAttachment
{
public:
    QString Name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString MIMEType() const { return m_mimeType; }
    void setMIMEType(const QString &type) { m_mimeType = type; }
    QByteArray Data() const { return m_data; }
    void setData(const QByteArray &encoded) { m_data = encoded; }
    // The first line names the transfer encoding of Data ("Base64"; empty
    // means Base64); each further line is a complete header line for the
    // attachment's part (such as "Content-ID: <logo>").
    QString ContentEncoding() const { return m_contentEncoding; }
    void setContentEncoding(const QString &text) { m_contentEncoding = text; }

    // The transfer encoding named by the first line of ContentEncoding, in
    // small letters; "base64" when it names none.
    QString transferEncoding() const;
    // The header lines after the first line of ContentEncoding.
    QStringList extraHeaderLines() const;

    // Sets Data to the bytes in Base64 lines of 76 characters (joined by LF)
    // and the content encoding to "Base64".
    void setContent(const QByteArray &bytes);
    // The bytes Data stands for, decoded by its transfer encoding.
    QByteArray content() const;

    // Name = the file's name, Data = its bytes in Base64 lines, MIME type
    // "application/octet-stream". False, with the reason, when the file
    // cannot be read; the attachment is then unchanged.
    bool loadFromFile(const QString &path, QString *error = nullptr);

private:
    QString m_name;
    QString m_mimeType = QStringLiteral("application/octet-stream");
    QByteArray m_data;
    QString m_contentEncoding;
};
