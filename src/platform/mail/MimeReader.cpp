// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mail/MimeReader.h"

#include "platform/mail/ContentType.h"
#include "platform/mail/MailCharset.h"
#include "platform/mail/TransferEncoding.h"
#include "platform/text/LineEnds.h"

namespace MimeReader {

namespace {

struct RawField
{
    QByteArrayView name;
    QByteArray value;
};

struct Entity
{
    QList<RawField> fields;
    QByteArrayView body;

    QString field(QByteArrayView name) const
    {
        for (const RawField &field : fields) {
            if (field.name.compare(name, Qt::CaseInsensitive) == 0)
                return MailCharset::decodeUnlabelled(field.value);
        }
        return {};
    }
};

struct Line
{
    QByteArrayView text; // without its line end
    qsizetype next;      // where the following line starts
};

Line lineAt(QByteArrayView bytes, qsizetype pos)
{
    const qsizetype lf = bytes.indexOf('\n', pos);
    qsizetype end = lf < 0 ? bytes.size() : lf;
    const qsizetype next = lf < 0 ? bytes.size() : lf + 1;
    if (end > pos && bytes[end - 1] == '\r')
        --end;
    return {bytes.sliced(pos, end - pos), next};
}

bool isFieldName(QByteArrayView name)
{
    if (name.isEmpty())
        return false;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 33 || byte > 126)
            return false;
    }
    return true;
}

// Splits header and body. A line that is neither a field nor a continuation
// ends the header without the blank line, as a sloppy writer may have meant.
Entity splitEntity(QByteArrayView bytes, bool topLevel)
{
    Entity entity;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const Line line = lineAt(bytes, pos);
        if (line.text.isEmpty()) {
            entity.body = bytes.sliced(line.next);
            return entity;
        }
        const char first = line.text[0];
        if ((first == ' ' || first == '\t') && !entity.fields.isEmpty()) {
            entity.fields.last().value += line.text;
            pos = line.next;
            continue;
        }
        const qsizetype colon = line.text.indexOf(':');
        // Blanks before the colon are an obsolete form still met.
        const QByteArrayView name = colon > 0 ? line.text.first(colon).trimmed() : QByteArrayView();
        if (isFieldName(name)) {
            entity.fields.append({name, line.text.sliced(colon + 1).trimmed().toByteArray()});
        } else if (!(topLevel && pos == 0 && line.text.startsWith("From "))) { // mbox separator
            entity.body = bytes.sliced(pos);
            return entity;
        }
        pos = line.next;
    }
    entity.body = bytes.sliced(bytes.size());
    return entity;
}

// A value folded right after its colon starts with the blank of its
// continuation line, which is no more part of it than a blank after the
// colon.
void trimValues(Entity &entity)
{
    for (RawField &field : entity.fields)
        field.value = std::move(field.value).trimmed();
}

Entity parseEntity(QByteArrayView bytes, bool topLevel)
{
    Entity entity = splitEntity(bytes, topLevel);
    trimValues(entity);
    return entity;
}

// The parts between the delimiter lines "--boundary" (RFC 2046 5.1.1); the
// line end before a delimiter belongs to it. A missing closing delimiter
// ends the last part at the end of the body. No part when no delimiter is
// found.
QList<QByteArrayView> splitMultipart(QByteArrayView body, const QByteArray &boundary, int limit)
{
    const QByteArray delimiter = "--" + boundary;
    QList<QByteArrayView> parts;
    qsizetype partStart = -1;
    qsizetype pos = 0;
    while (pos < body.size()) {
        const Line line = lineAt(body, pos);
        if (line.text.startsWith(delimiter)) {
            QByteArrayView rest = line.text.sliced(delimiter.size());
            const bool closing = rest.startsWith("--");
            if (closing)
                rest = rest.sliced(2);
            if (rest.trimmed().isEmpty()) {
                if (partStart >= 0) {
                    qsizetype end = pos;
                    if (end > partStart && body[end - 1] == '\n')
                        --end;
                    if (end > partStart && body[end - 1] == '\r')
                        --end;
                    parts.append(body.sliced(partStart, end - partStart));
                    if (parts.size() >= limit)
                        return parts;
                }
                if (closing)
                    return parts;
                partStart = line.next;
            }
        }
        pos = line.next;
    }
    if (partStart >= 0 && parts.size() < limit)
        parts.append(body.sliced(partStart));
    return parts;
}

// Any other transfer encoding (7bit, 8bit, binary, none, or one unknown)
// carries the bytes as they are.
bool changesBytes(const QString &encoding)
{
    return encoding == QLatin1String("base64") || encoding == QLatin1String("quoted-printable");
}

QByteArray decodeTransfer(QByteArrayView body, const QString &encoding)
{
    if (encoding == QLatin1String("base64"))
        return TransferEncoding::decodeBase64(body);
    if (encoding == QLatin1String("quoted-printable"))
        return TransferEncoding::decodeQuotedPrintable(body);
    return body.toByteArray();
}

class Walker
{
public:
    explicit Walker(EmailMessage &message) : m_message(message) {}

    // owner, when given, is the buffer that holds bytes and that nothing
    // else needs once this entity has been read: a decoded message body.
    void walk(QByteArrayView bytes, int depth, const QString &defaultType, QByteArray *owner = nullptr)
    {
        if (depth > kMaxDepth || m_parts >= kMaxParts)
            return;
        ++m_parts;
        const Entity entity = parseEntity(bytes, depth == 0);
        if (depth == 0) {
            for (const RawField &field : entity.fields)
                m_message.Headers().AddHeader(QString::fromLatin1(field.name), MailCharset::decodeUnlabelled(field.value));
        }
        ContentType type = ContentType::parse(entity.field("Content-Type"));
        if (!type.value().contains(QLatin1Char('/')))
            type = ContentType(defaultType);
        const QString encoding = entity.field("Content-Transfer-Encoding").trimmed().toLower();
        const ContentType disposition = ContentType::parse(entity.field("Content-Disposition"));

        if (type.isMultipart()) {
            const QByteArray boundary = type.parameter(u"boundary").toUtf8();
            const QList<QByteArrayView> parts = boundary.isEmpty()
                ? QList<QByteArrayView>()
                : splitMultipart(entity.body, boundary, kMaxParts - m_parts);
            if (!parts.isEmpty()) {
                const QString childType = type.value() == QLatin1String("multipart/digest")
                    ? QStringLiteral("message/rfc822")
                    : QStringLiteral("text/plain");
                for (const QByteArrayView part : parts)
                    walk(part, depth + 1, childType);
                return;
            }
            // Without its parts the body is still worth reading as text.
            leaf(ContentType(QStringLiteral("text/plain")), encoding, disposition, entity.body);
            return;
        }
        if (type.value() == QLatin1String("message/rfc822") || type.value() == QLatin1String("message/global")) {
            // A message carried as it is is read where it stands, so levels
            // of nesting share the bytes instead of copying them each. An
            // encoded one needs its decoded copy, which replaces the copy
            // this level was read from: at most two are held at a time.
            if (!changesBytes(encoding)) {
                walk(entity.body, depth + 1, QStringLiteral("text/plain"), owner);
                return;
            }
            QByteArray inner = decodeTransfer(entity.body, encoding);
            if (owner)
                owner->clear();
            walk(inner, depth + 1, QStringLiteral("text/plain"), &inner);
            return;
        }
        leaf(type, encoding, disposition, entity.body);
    }

private:
    void leaf(const ContentType &type, const QString &encoding, const ContentType &disposition,
              QByteArrayView body)
    {
        const QByteArray content = decodeTransfer(body, encoding);
        QString *slot = nullptr;
        if (type.value() == QLatin1String("text/plain"))
            slot = &m_plain;
        else if (type.value() == QLatin1String("text/html"))
            slot = &m_html;
        else if (type.value() == QLatin1String("text/enriched"))
            slot = &m_enriched;
        if (slot && disposition.value() != QLatin1String("attachment")) {
            if (!slot->isEmpty())
                return addAttachment(type, disposition, content);
            QString text = MailCharset::decode(content, type.parameter(u"charset"));
            LineEnds::makeLf(text, LineEnds::LoneCr::Keep);
            *slot = text;
            return;
        }
        addAttachment(type, disposition, content);
    }

    void addAttachment(const ContentType &type, const ContentType &disposition, const QByteArray &content)
    {
        EmailAttachment attachment;
        QString name = disposition.parameter(u"filename");
        if (name.isEmpty())
            name = type.parameter(u"name");
        attachment.setName(name);
        attachment.setMIMEType(type.value());
        attachment.setContent(content);
        m_message.AddAttachment(attachment);
    }

public:
    void finish()
    {
        m_message.setBodyPlainText(m_plain);
        m_message.setBodyHTML(m_html);
        m_message.setBodyEnriched(m_enriched);
    }

private:
    EmailMessage &m_message;
    int m_parts = 0;
    QString m_plain;
    QString m_html;
    QString m_enriched;
};

} // namespace

EmailMessage read(const QByteArray &raw)
{
    EmailMessage message;
    message.setRawSource(raw);
    Walker walker(message);
    walker.walk(raw, 0, QStringLiteral("text/plain"));
    walker.finish();
    return message;
}

} // namespace MimeReader
