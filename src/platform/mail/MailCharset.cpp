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
    QString name = charset.trimmed();
    const qsizetype star = name.indexOf(QLatin1Char('*'));
    if (star >= 0)
        name.truncate(star);
    if (name.isEmpty())
        return decodeUnlabelled(bytes);
    const TextEncoding encoding = TextEncoding::fromName(name);
    // Text labelled US-ASCII that is not is usually UTF-8 or Latin-1 from a
    // sender that never set its label.
    if (!encoding.canConvert() || encoding == TextEncoding::ascii())
        return decodeUnlabelled(bytes);
    const QByteArray copy = bytes.toByteArray();
    if (auto text = encoding.decode(copy))
        return *text;
    return encoding.decodeLenient(copy);
}

} // namespace MailCharset
