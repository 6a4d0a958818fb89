// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/LayoutDescription.h"

#include <QColor>
#include <QStringDecoder>
#include <QtEndian>

#include <limits>

namespace LayoutDescription {

namespace {

// Only ASCII letters and "_" count, so a name starting with a non-ASCII letter is rejected.
bool isNameStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool isNamePart(QChar c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9');
}

void appendInt32(QByteArray &out, qint32 value)
{
    char bytes[4];
    // The most significant byte is written first; for example 258 becomes the bytes 00 00 01 02.
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// Only integer variant types are accepted, even where toLongLong could convert: a double 3.0 or
// the string "3" is refused. An integer outside the Int32 range, such as 3000000000, is refused as
// well.
qint32 int32Value(const Entry &entry)
{
    bool ok = false;
    const qlonglong value = entry.value.toLongLong(&ok);
    const auto id = entry.value.metaType().id();
    const bool integral = id == QMetaType::Int || id == QMetaType::UInt || id == QMetaType::LongLong
                          || id == QMetaType::ULongLong || id == QMetaType::Short || id == QMetaType::UShort;
    if (!integral || !ok || value < std::numeric_limits<qint32>::min()
        || value > std::numeric_limits<qint32>::max()) {
        throw LayoutDescriptionError(QStringLiteral("The value of \"%1\" is not an Int32.").arg(entry.name));
    }
    return qint32(value);
}

QString typeText(PropertyType type)
{
    // The switch names every enumerator; Real leaves it and reaches the final return.
    switch (type) {
    case PropertyType::Boolean:
        return QStringLiteral("Boolean");
    case PropertyType::Int32:
        return QStringLiteral("Int32");
    case PropertyType::String:
        return QStringLiteral("String");
    case PropertyType::Color:
        return QStringLiteral("Color");
    case PropertyType::Real:
        break;
    }
    return QStringLiteral("Real");
}

// The variant's type must match the entry's declared type exactly; there are no conversions
// between types, apart from the integer widths that int32Value accepts.
void appendValue(QByteArray &out, const Entry &entry)
{
    const auto id = entry.value.metaType().id();
    auto mismatch = [&entry] {
        return LayoutDescriptionError(
            QStringLiteral("The value of \"%1\" is not a %2.").arg(entry.name, typeText(entry.type)));
    };
    switch (entry.type) {
    case PropertyType::Boolean:
        if (id != QMetaType::Bool)
            throw mismatch();
        out.append(entry.value.toBool() ? '\x01' : '\x00');
        return;
    case PropertyType::Int32:
        appendInt32(out, int32Value(entry));
        return;
    case PropertyType::String: {
        if (id != QMetaType::QString)
            throw mismatch();
        // The count is in UTF-8 bytes, not characters: "é" counts 2.
        const QByteArray text = entry.value.toString().toUtf8();
        appendInt32(out, qint32(text.size()));
        out.append(text);
        return;
    }
    case PropertyType::Color: {
        // An invalid colour is refused; only red, green and blue are written, one byte each, so
        // alpha is not stored.
        if (id != QMetaType::QColor || !entry.value.value<QColor>().isValid())
            throw mismatch();
        const QColor color = entry.value.value<QColor>();
        out.append(char(color.red()));
        out.append(char(color.green()));
        out.append(char(color.blue()));
        return;
    }
    case PropertyType::Real:
        break;
    }
    // Real entries reach here, since the format has no width for them.
    throw LayoutDescriptionError(
        QStringLiteral("\"%1\" is set in code only; a layout description cannot hold it.").arg(entry.name));
}

// Walks the bytes with one cursor, reading entries in order. It holds references to the bytes and
// the table, so both must outlive the reader; decode keeps both alive for the whole call.
class Reader
{
public:
    Reader(const QByteArray &bytes, const PropertyTable &table)
        : m_bytes(bytes)
        , m_table(table)
    {
    }

    QList<Decoded> readAll()
    {
        QList<Decoded> entries;
        // Each readEntry call either advances the cursor or throws, so the loop ends exactly at
        // the end of the bytes.
        while (m_pos < m_bytes.size())
            entries.append(readEntry());
        return entries;
    }

private:
    Decoded readEntry()
    {
        Decoded entry;
        // The start offset is recorded before the name is read, so errors point at the beginning
        // of the entry.
        entry.offset = m_pos;
        entry.storedName = readName();
        // With no type tags in the format, an unknown name leaves the value's width unknown, so
        // reading cannot go on.
        entry.property = m_table.find(entry.storedName);
        if (!entry.property) {
            throw LayoutDescriptionError(QStringLiteral("\"%1\" at byte %2 is no property of %3.")
                                             .arg(entry.storedName)
                                             .arg(entry.offset)
                                             .arg(m_table.className()));
        }
        entry.value = readValue(*entry.property, entry.storedName);
        return entry;
    }

    QString readName()
    {
        const qsizetype start = m_pos;
        // A name runs to the first blank, so a name can never contain one.
        while (m_pos < m_bytes.size() && m_bytes.at(m_pos) != ' ')
            ++m_pos;
        // Bytes that end before any blank mean the entry has no value.
        if (m_pos >= m_bytes.size()) {
            throw LayoutDescriptionError(
                QStringLiteral("The entry at byte %1 of a %2 description has no value.").arg(start).arg(m_table.className()));
        }
        // Each byte becomes one character; the validity check then refuses anything other than
        // ASCII name characters.
        const QString name = QString::fromLatin1(m_bytes.constData() + start, m_pos - start);
        if (!isValidName(name)) {
            throw LayoutDescriptionError(
                QStringLiteral("Byte %1 of a %2 description starts no property name.").arg(start).arg(m_table.className()));
        }
        ++m_pos; // the blank
        return name;
    }

    const char *take(qsizetype count, const QString &name)
    {
        // The check compares against the bytes remaining rather than computing m_pos + count,
        // which could overflow. For example, with 10 bytes, the cursor at 8 and a count of 4, only
        // 2 remain and it throws.
        if (count < 0 || m_bytes.size() - m_pos < count) {
            throw LayoutDescriptionError(
                QStringLiteral("The value of \"%1\" runs past the end of the description.").arg(name));
        }
        const char *data = m_bytes.constData() + m_pos;
        m_pos += count;
        return data;
    }

    QVariant readValue(const PropertyDeclaration &property, const QString &name)
    {
        switch (property.type) {
        case PropertyType::Boolean: {
            const char byte = *take(1, name);
            // Only 0 and 1 are accepted; any other byte is an error rather than being read as
            // true.
            if (byte != '\x00' && byte != '\x01') {
                throw LayoutDescriptionError(
                    QStringLiteral("The Boolean \"%1\" holds the byte %2.").arg(name).arg(quint8(byte)));
            }
            return QVariant(byte == '\x01');
        }
        case PropertyType::Int32:
            return QVariant(qFromBigEndian<qint32>(take(4, name)));
        case PropertyType::String: {
            // The length is unsigned. A length above the bytes remaining, such as 0xFFFFFFFF, is
            // refused by take: as too large where qsizetype is 64-bit, or as negative where it is
            // 32-bit.
            const quint32 length = qFromBigEndian<quint32>(take(4, name));
            const char *text = take(qsizetype(length), name);
            // The Stateless flag makes each call decode on its own, and hasError then reports any
            // invalid sequence in this text.
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString value = decoder(QByteArrayView(text, qsizetype(length)));
            if (decoder.hasError())
                throw LayoutDescriptionError(QStringLiteral("The text of \"%1\" is not UTF-8.").arg(name));
            return QVariant(value);
        }
        case PropertyType::Color: {
            const auto *rgb = reinterpret_cast<const uchar *>(take(3, name));
            // QColor's three-argument constructor gives an opaque colour, since alpha is not
            // stored.
            return QVariant(QColor(rgb[0], rgb[1], rgb[2]));
        }
        case PropertyType::Real:
            break;
        }
        throw LayoutDescriptionError(
            QStringLiteral("\"%1\" is set in code only; a layout description cannot hold it.").arg(name));
    }

    const QByteArray &m_bytes;
    const PropertyTable &m_table;
    qsizetype m_pos = 0;
};

} // namespace

bool isValidName(QStringView name)
{
    // An empty name is refused before the first character is looked at.
    if (name.isEmpty() || !isNameStart(name.front()))
        return false;
    for (QChar c : name) {
        if (!isNamePart(c))
            return false;
    }
    return true;
}

// Entries are written in the order given, with no check for repeated names.
QByteArray encode(const QList<Entry> &entries)
{
    QByteArray out;
    for (const Entry &entry : entries) {
        if (!isValidName(entry.name))
            throw LayoutDescriptionError(QStringLiteral("\"%1\" cannot be stored as a property name.").arg(entry.name));
        // Valid names are ASCII, so toLatin1 writes each character as one byte.
        out.append(entry.name.toLatin1());
        out.append(' ');
        appendValue(out, entry);
    }
    return out;
}

QByteArray compose(const PropertyTable &table, const QList<QPair<QString, QVariant>> &values)
{
    QHash<const PropertyDeclaration *, QVariant> given;
    for (const auto &[name, value] : values) {
        const PropertyDeclaration *property = table.find(name);
        // A property that exists but is not stored is refused the same way as an unknown name.
        if (!property || !property->stored)
            throw LayoutDescriptionError(QStringLiteral("%1 stores no \"%2\".").arg(table.className(), name));
        // Values are keyed by declaration, so two spellings that find the same property count as
        // the same name given twice.
        if (given.contains(property))
            throw LayoutDescriptionError(QStringLiteral("\"%1\" is given twice.").arg(name));
        given.insert(property, value);
    }
    QList<Entry> entries;
    // Output order comes from the table, not from `values`; for example, values given as Top then
    // Left still come out in stored order.
    for (const PropertyDeclaration *property : table.storedOrder()) {
        // With no value given, the property's baseline is used; an invalid QVariant means there is
        // no baseline.
        const QVariant value = given.value(property, property->baseline);
        if (!value.isValid()) {
            throw LayoutDescriptionError(
                QStringLiteral("No value for %1.%2, which has no baseline.").arg(table.className(), property->name));
        }
        // The stored name is written rather than the spelling the caller gave.
        entries.append({property->storedName, property->type, value});
    }
    return encode(entries);
}

QList<Decoded> decode(const QByteArray &bytes, const PropertyTable &table)
{
    // A temporary reader is made for the call and starts at byte 0.
    return Reader(bytes, table).readAll();
}

} // namespace LayoutDescription
