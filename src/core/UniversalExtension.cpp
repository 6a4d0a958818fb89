// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UniversalExtension.h"

#include "core/FrameworkText.h"
#include "core/StringCoding.h"
#include "core/VariantKind.h"
#include "platform/system/DebugLog.h"
#include "platform/system/FWErrors.h"

#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

constexpr char16_t byteOrderMark = 0xFEFF;

// Characters that do not occur in real text, so a reading that produces
// them is not the text's encoding.
bool isForeignToText(char32_t c)
{
    if (c == u'\t' || c == u'\n' || c == u'\r')
        return false;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return true;
    if (QChar::isNonCharacter(c))
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_NotAssigned:
    case QChar::Other_PrivateUse:
    case QChar::Other_Surrogate:
        return true;
    default:
        return false;
    }
}

// The bytes read as UTF-16 in the encoding's byte order, when they look like
// UTF-16 text (see the header for the rule).
std::optional<QString> readAsUtf16Text(const QByteArray &bytes, const TextEncoding &encoding)
{
    if (bytes.isEmpty() || bytes.size() % 2 != 0)
        return std::nullopt;
    std::optional<QString> decoded = encoding.decode(bytes);
    if (!decoded)
        return std::nullopt;
    QString text = std::move(*decoded);
    const bool marked = text.startsWith(QChar(byteOrderMark));
    if (marked)
        text.remove(0, 1);
    bool hasLatinCharacter = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        char32_t c = unit.unicode();
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(unit, text.at(i + 1));
            ++i;
        }
        if (isForeignToText(c))
            return std::nullopt;
        if (c < 0x100)
            hasLatinCharacter = true;
    }
    if (!marked && !hasLatinCharacter)
        return std::nullopt;
    return text;
}

// The first reading of untagged bytes that fits, in the order UTF-8,
// UTF-16LE, UTF-16BE, UTF-16, the system encoding.
std::optional<QString> readUntagged(const QByteArray &bytes, const TextEncoding &systemEncoding)
{
    if (std::optional<QString> utf8 = TextEncoding::utf8().decode(bytes))
        return utf8;
    for (const TextEncoding &utf16 : {TextEncoding::utf16LE(), TextEncoding::utf16BE(), TextEncoding::utf16()}) {
        if (std::optional<QString> text = readAsUtf16Text(bytes, utf16))
            return text;
    }
    return systemEncoding.decode(bytes);
}

// Number of the code points of text, with the position of each; a lone
// surrogate counts as one.
QList<qsizetype> codePointStarts(QStringView text)
{
    QList<qsizetype> starts;
    starts.reserve(text.size() + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        starts.append(i);
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    starts.append(text.size());
    return starts;
}

// Appends one piece of wrapped text, after a line ending except for the
// very first piece of the text.
struct WrapOutput
{
    const QString &lineEnding;
    QString &out;
    bool first = true;

    void append(QStringView piece)
    {
        if (!first)
            out += lineEnding;
        first = false;
        out += piece;
    }
};

// The general form: counts code points, so a character outside the basic
// plane counts once.
void wrapLineByCodePoints(QStringView line, qint32 width, WrapOutput &output)
{
    const QList<qsizetype> starts = codePointStarts(line);
    const qsizetype count = starts.size() - 1;
    if (count <= width) {
        output.append(line);
        return;
    }
    auto piece = [&](qsizetype from, qsizetype to) { return line.sliced(starts.at(from), starts.at(to) - starts.at(from)); };
    qsizetype pieceStart = 0;
    qsizetype afterLastSpace = -1;
    for (qsizetype i = 0; i < count; ++i) {
        const bool space = line.at(starts.at(i)) == u' ';
        if (space)
            afterLastSpace = i + 1;
        if (i - pieceStart + 1 < width)
            continue;
        if (space) {
            output.append(piece(pieceStart, i + 1));
            pieceStart = i + 1;
            afterLastSpace = -1;
        } else if (afterLastSpace > 0) {
            // Break after the last space and read the characters after it
            // again into the next piece.
            output.append(piece(pieceStart, afterLastSpace));
            pieceStart = afterLastSpace;
            i = afterLastSpace - 1;
            afterLastSpace = -1;
        }
        // Otherwise a word longer than the width: it is never cut.
    }
    if (pieceStart < count)
        output.append(piece(pieceStart, count));
}

// The same breaks for a line without surrogate pairs, where positions are
// code points: from each piece's start it looks back from the last column
// for a blank instead of reading every character. A mailing wraps every
// plain body it sends.
void wrapLine(QStringView line, qint32 width, WrapOutput &output)
{
    if (std::any_of(line.begin(), line.end(), [](QChar c) { return c.isSurrogate(); })) {
        wrapLineByCodePoints(line, width, output);
        return;
    }
    const qsizetype count = line.size();
    if (count <= width) {
        output.append(line);
        return;
    }
    qsizetype pieceStart = 0;
    while (pieceStart < count) {
        const qsizetype lastColumn = pieceStart + std::max<qsizetype>(width, 1) - 1;
        if (lastColumn >= count)
            break;
        qsizetype space = line.lastIndexOf(u' ', lastColumn);
        if (space < pieceStart) {
            // A word longer than the width is never cut: the piece runs to
            // the first blank after it.
            space = line.indexOf(u' ', lastColumn + 1);
            if (space < 0)
                break;
        }
        output.append(line.sliced(pieceStart, space + 1 - pieceStart));
        pieceStart = space + 1;
    }
    if (pieceStart < count)
        output.append(line.sliced(pieceStart));
}

QString withoutTrailingZeros(QString digits, const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    if (!digits.contains(point))
        return digits;
    const QString zero = locale.zeroDigit();
    while (digits.endsWith(zero))
        digits.chop(zero.size());
    return digits;
}

} // namespace

namespace UniversalExtension {

QString JoinIntegerArrayTVX(const QList<qint32> &values, const QString &separator)
{
    QStringList texts;
    texts.reserve(values.size());
    for (const qint32 value : values)
        texts.append(QString::number(value));
    return texts.join(separator);
}

QList<qint32> SplitIntegerArrayTVX(const QString &text, const QString &separator)
{
    if (text.isEmpty())
        return {};
    if (separator.isEmpty())
        return {FWText::ToInt32(FWText::Val(text))};
    QList<qint32> values;
    const QStringList fields = text.split(separator, Qt::KeepEmptyParts, Qt::CaseInsensitive);
    values.reserve(fields.size());
    for (const QString &field : fields)
        values.append(FWText::ToInt32(FWText::Val(field)));
    return values;
}

FWDictionary DuplicateMeTVX(const FWDictionary &dictionary)
{
    FWDictionary copy;
    for (int i = 0; i < dictionary.Count(); ++i) {
        const QVariant value = dictionary.ValueAt(i);
        if (VariantKind::of(value) == VariantKind::Object) {
            if (value.metaType() != QMetaType::fromType<FWDictionary>())
                throw UnsupportedFormatException();
            copy.setValue(dictionary.Key(i), QVariant::fromValue(DuplicateMeTVX(value.value<FWDictionary>())));
        } else {
            copy.setValue(dictionary.Key(i), value);
        }
    }
    return copy;
}

QString ToEnglishTVX(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString DecodingFromURLTVX(const QString &text)
{
    return EnsureUTF8EncodingTVX(TaggedText::untagged(StringCoding::DecodingFromURL(text)));
}

QString DecodingFromURLTVX(const char *utf8Text)
{
    const QByteArrayView bytes(utf8Text, qsizetype(std::strlen(utf8Text)));
    if (bytes.isEmpty())
        return QString();
    if (bytes.isValidUtf8()) {
        if (!bytes.contains('%'))
            return QString::fromUtf8(bytes);
        // Decoded bytes that are valid UTF-8 are what the untagged reading
        // takes first; only the escapes of another encoding need it whole.
        const QByteArray decoded = StringCoding::DecodingFromURL(QByteArray::fromRawData(utf8Text, bytes.size()));
        if (QByteArrayView(decoded).isValidUtf8()) {
            QString text = QString::fromUtf8(decoded);
            if (decoded.contains('\0'))
                text.remove(QChar(0));
            return text;
        }
    }
    return DecodingFromURLTVX(QString::fromUtf8(bytes));
}

QString EnsureUTF8EncodingTVX(const TaggedText &text, const TextEncoding &systemEncoding)
{
    if (text.encoding.isUtf8())
        return text.toString();
    QString result;
    if (text.isTagged() && text.encoding.canConvert()) {
        result = text.toString();
    } else if (std::optional<QString> read = readUntagged(text.bytes, systemEncoding)) {
        // A tag without a converter tells nothing usable: the bytes are read
        // as if untagged rather than dropped.
        result = std::move(*read);
    } else if (systemEncoding.canConvert()) {
        result = systemEncoding.decodeLenient(text.bytes);
    } else {
        const QString asPassed = QString::fromUtf8(text.bytes);
        DebugLog::write(QStringLiteral("Failed to convert Text Encoding from Nil: ") + asPassed);
        result = asPassed;
    }
    result.remove(QChar(0));
    return result;
}

QString HexPadTVX(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("00");
    if (text.size() == 1)
        return u'0' + text;
    return text;
}

bool EqualToTVX(const QColor &color, const QColor &other)
{
    return StringCoding::Color2Integer(color) == StringCoding::Color2Integer(other);
}

bool EqualToTVX(const StyleRun &run, const StyleRun *other)
{
    if (!other)
        return false;
    return run.Font.compare(other->Font, Qt::CaseInsensitive) == 0 && run.Size == other->Size
        && EqualToTVX(run.TextColor, other->TextColor) && run.Bold == other->Bold && run.Italic == other->Italic
        && run.Underline == other->Underline;
}

bool EqualToTVX(const StyleRun &run, const StyleRun &other)
{
    return EqualToTVX(run, &other);
}

QString ToHexTVX(const QColor &color)
{
    const quint32 rgb = StringCoding::Color2Integer(color);
    QString hex;
    for (const int shift : {16, 8, 0})
        hex += HexPadTVX(FWText::Hex(quint32((rgb >> shift) & 0xFF)));
    return hex;
}

QString ToStringTVX(double value, bool thousands, qint32 decimals, const QLocale &locale)
{
    QLocale format = locale;
    int places = 0;
    if (decimals == -1 && value == std::floor(value)) {
        // Whole numbers (dates as seconds, counts) never carry separators.
        thousands = false;
    } else if (decimals == -1) {
        places = 2;
    } else if (decimals >= 1) {
        places = decimals;
    }
    QLocale::NumberOptions options = format.numberOptions();
    options.setFlag(QLocale::OmitGroupSeparator, !thousands);
    format.setNumberOptions(options);
    QString digits = format.toString(std::fabs(value), 'f', places);
    // "-" only for a value that still shows a digit other than zero.
    const bool negative = value < 0 && digits != format.toString(0.0, 'f', places);
    if (decimals == -1)
        digits = withoutTrailingZeros(digits, format);
    const QString point = format.decimalPoint();
    if (digits.endsWith(point))
        digits.chop(point.size());
    return negative ? format.negativeSign() + digits : digits;
}

QString WordWrapTVX(const QString &text, qint32 width, const QString &lineEnding)
{
    QString out;
    out.reserve(text.size() + text.size() / 16 * lineEnding.size() + lineEnding.size());
    WrapOutput output{lineEnding, out};
    const QStringView view(text);
    const bool carriageReturns = view.contains(u'\r');
    qsizetype start = 0;
    while (true) {
        qsizetype end = view.indexOf(u'\n', start);
        if (carriageReturns) {
            const qsizetype cr = view.indexOf(u'\r', start);
            if (cr >= 0 && (end < 0 || cr < end))
                end = cr;
        }
        if (end < 0)
            end = view.size();
        wrapLine(view.sliced(start, end - start), width, output);
        if (end == view.size())
            break;
        // CR LF, CR and LF each end one line.
        start = end + (view[end] == u'\r' && end + 1 < view.size() && view[end + 1] == u'\n' ? 2 : 1);
    }
    return out;
}

QVariantList ArrayValueTVX(const QVariant &value)
{
    switch (VariantKind::elementKind(value)) {
    case VariantKind::Boolean:
    case VariantKind::Color:
    case VariantKind::Date:
    case VariantKind::Double:
    case VariantKind::Int32:
    case VariantKind::Int64:
    case VariantKind::Single:
    case VariantKind::String:
        return VariantKind::elements(value);
    case VariantKind::Object:
        break;
    default:
        return {};
    }
    if (value.metaType() == QMetaType::fromType<QList<FWDictionary>>())
        return VariantKind::elements(value);
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        QVariantList out;
        const QVariantList list = value.toList();
        out.reserve(list.size());
        for (const QVariant &element : list)
            out.append(VariantKind::isArray(element) ? QVariant(ArrayValueTVX(element)) : element);
        return out;
    }
    // A list of other objects (file items, say): neither dictionaries nor
    // variants, but its elements are still values.
    DebugLog::write(QStringLiteral("Failed to convert variant to correct type."));
    return VariantKind::elements(value);
}

QList<FWDictionary> ArrayValueAsDictionariesTVX(const QVariant &value)
{
    QList<FWDictionary> dictionaries;
    for (const QVariant &element : ArrayValueTVX(value)) {
        if (element.metaType() == QMetaType::fromType<FWDictionary>())
            dictionaries.append(element.value<FWDictionary>());
    }
    return dictionaries;
}

} // namespace UniversalExtension

void WindowDimensionsTVX::EndianSwap()
{
    Top = qbswap(Top);
    Left = qbswap(Left);
    Width = qbswap(Width);
    Height = qbswap(Height);
}

QByteArray WindowDimensionsTVX::StringValue(bool littleEndian) const
{
    QByteArray bytes(Size, '\0');
    char *data = bytes.data();
    const std::pair<qint32, bool> fields[] = {{Top, TopSet}, {Left, LeftSet}, {Width, WidthSet}, {Height, HeightSet}};
    for (int i = 0; i < 4; ++i) {
        char *at = data + i * 5;
        if (littleEndian)
            qToLittleEndian(fields[i].first, at);
        else
            qToBigEndian(fields[i].first, at);
        at[4] = fields[i].second ? 1 : 0;
    }
    return bytes;
}

bool WindowDimensionsTVX::setStringValue(bool littleEndian, const QByteArray &bytes)
{
    if (bytes.size() != Size)
        return false;
    const char *data = bytes.constData();
    std::pair<qint32 *, bool *> fields[] = {{&Top, &TopSet}, {&Left, &LeftSet}, {&Width, &WidthSet}, {&Height, &HeightSet}};
    for (int i = 0; i < 4; ++i) {
        const char *at = data + i * 5;
        *fields[i].first = littleEndian ? qFromLittleEndian<qint32>(at) : qFromBigEndian<qint32>(at);
        *fields[i].second = at[4] != 0;
    }
    return true;
}
