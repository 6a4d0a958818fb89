// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mail/MailCharset.h"

#include "platform/text/TextEncoding.h"

namespace MailCharset {

namespace {

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) > 127)
            return false;
    }
    return true;
}

// The encoding a label names; null when the bytes are to be read as
// unlabelled.
TextEncoding labelledEncoding(const QString &charset)
{
    QString name = charset.trimmed();
    const qsizetype star = name.indexOf(QLatin1Char('*'));
    if (star >= 0)
        name.truncate(star);
    if (name.isEmpty())
        return {};
    const TextEncoding encoding = TextEncoding::fromName(name);
    // Text labelled US-ASCII that is not is usually UTF-8 or Latin-1 from a
    // sender that never set its label.
    if (!encoding.canConvert() || encoding == TextEncoding::ascii())
        return {};
    return encoding;
}

} // namespace

QString decodeUnlabelled(QByteArrayView bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    const QByteArray copy = bytes.toByteArray();
    if (auto text = TextEncoding::utf8().decode(copy))
        return *text;
    return QString::fromLatin1(bytes);
}

QString decode(QByteArrayView bytes, const QString &charset)
{
    const TextEncoding encoding = labelledEncoding(charset);
    if (encoding.isNull())
        return decodeUnlabelled(bytes);
    const QByteArray copy = bytes.toByteArray();
    if (auto text = encoding.decode(copy))
        return *text;
    return encoding.decodeLenient(copy);
}

bool endsInsideCharacter(QByteArrayView bytes, const QString &charset)
{
    TextEncoding encoding = labelledEncoding(charset);
    if (encoding.isNull())
        encoding = TextEncoding::utf8(); // what unlabelled bytes are read as first
    return !encoding.isStateful() && encoding.endsInsideCharacter(bytes.toByteArray());
}

} // namespace MailCharset
