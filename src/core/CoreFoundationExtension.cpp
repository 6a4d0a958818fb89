// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CoreFoundationExtension.h"

#include "core/FWDictionary.h"
#include "core/FrameworkText.h"
#include "core/UniversalExtension.h"
#include "core/VariantKind.h"
#include "platform/filesystem/FolderItem.h"
#include "platform/prefs/PlistXml.h"
#include "platform/system/DebugLog.h"
#include "platform/system/FWErrors.h"

#include <QStringList>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace {

// The CF reference moment in UTC. ValueAsCFDateTVX adds a millisecond offset to it to build each
// CF date.
const QDateTime kCFEpoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());

void requireObject(const PlistValue &object)
{
    if (object.isNull())
        throw NilObjectException(QStringLiteral("A CF object was expected, nil was given"));
}

// The explanation of a value that could not be converted, for the caller
// that asked for it.
Failure conversionFailure(const QString &firstLine, const PlistValue &object)
{
    // The object is written as property-list XML and cut to 512 characters, so a large array or
    // dictionary cannot swell the message.
    const QString xml = QString::fromUtf8(PlistXml::write(object));
    const QStringList lines{firstLine,
                            QString(),
                            QStringLiteral("Type: ") + object.typeDescription(),
                            QStringLiteral("Type ID: ") + QString::number(object.typeId()),
                            QStringLiteral("XML: ") + xml.left(512)};
    // Five lines joined by newlines: the given first line, a blank line, the type description, the
    // type number and the XML.
    return Failure(lines.join(u'\n'));
}

QString utf8Text(const QString &text)
{
    return UniversalExtension::EnsureUTF8EncodingTVX(TaggedText::fromString(text));
}

} // namespace

namespace CoreFoundationExtension {

double ToDoubleTVX(const PlistValue &object, const QString &name, Failure *failure)
{
    // Cleared before anything else, so a caller that gets a number back finds an empty Failure
    // rather than an older explanation.
    if (failure)
        *failure = Failure();
    // A nil object throws here, before its kind is read, so callers never get 0 for nil.
    requireObject(object);
    switch (object.kind()) {
    case PlistValue::Kind::String:
        // Text is read as the program reads numbers in text; for example, a Boolean true would
        // instead take the case below and give 1.0.
        return FWText::Val(object.toString());
    case PlistValue::Kind::Integer:
    case PlistValue::Kind::Real:
        return object.toReal();
    case PlistValue::Kind::Boolean:
        return object.toBool() ? 1.0 : 0.0;
    default:
        break;
    }
    if (failure) {
        // The given name picks the wording of the first line; the rest of the explanation is the
        // same either way.
        const QString first =
            name.isEmpty()
                ? QStringLiteral("CFObjectMBS.ToDoubleTVX() was not able to convert an object to a double.")
                : QStringLiteral("Failed to convert the CFObject \"") + name + QStringLiteral("\" into a double");
        *failure = conversionFailure(first, object);
    }
    // The 0 for an unconvertible kind cannot be told apart from a real 0 except through failure.
    return 0;
}

QString ToStringTVX(const PlistValue &object, const QString &name, Failure *failure, bool describeOther)
{
    Q_UNUSED(name);
    if (failure)
        *failure = Failure();
    requireObject(object);
    switch (object.kind()) {
    case PlistValue::Kind::String:
        // Strings pass through EnsureUTF8EncodingTVX, as the hexadecimal text of data does below.
        return utf8Text(object.toString());
    case PlistValue::Kind::Real:
        return UniversalExtension::ToStringTVX(object.toReal(), false, -1);
    case PlistValue::Kind::Integer:
        return QString::number(object.toInteger());
    case PlistValue::Kind::Boolean:
        return UniversalExtension::ToEnglishTVX(object.toBool());
    case PlistValue::Kind::Date: {
        const std::optional<FWDate> date = ToFWDateTVX(object);
        return date ? date->SQLDateTime() : QString();
    }
    case PlistValue::Kind::Data: {
        const QByteArray bytes = object.toData();
        QStringList groups;
        groups.reserve(bytes.size());
        for (const char byte : bytes)
            groups.append(UniversalExtension::HexPadTVX(FWText::Hex(quint32(quint8(byte)))));
        return utf8Text(groups.join(u' '));
    }
    default:
        break;
    }
    if (failure)
        *failure = conversionFailure(
            QStringLiteral("CFObjectMBS.ToStringTVX() was not able to convert an object to a string."), object);
    // The failure is set whichever of the two texts is returned.
    return describeOther ? u'[' + object.typeDescription() + u']' : QString();
}

QVariant ValueAsFWTVX(const PlistValue &object)
{
    requireObject(object);
    switch (object.kind()) {
    case PlistValue::Kind::String:
        return object.toString();
    case PlistValue::Kind::Real:
        return object.toReal();
    case PlistValue::Kind::Integer: {
        // A number beyond 32 bits keeps its value instead of wrapping round.
        const qint64 number = object.toInteger();
        // For example, 5000000000 comes back as qlonglong and 7 as int.
        if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
            return QVariant::fromValue(qlonglong(number));
        return int(number);
    }
    case PlistValue::Kind::Boolean:
        return object.toBool();
    case PlistValue::Kind::Dictionary: {
        const PlistDictionary entries = object.toDictionary();
        FWDictionary result;
        for (int i = 0; i < entries.count(); ++i)
            result.setValue(ValueAsFWTVX(PlistValue::fromString(entries.keyAt(i))), ValueAsFWTVX(entries.valueAt(i)));
        return QVariant::fromValue(result);
    }
    case PlistValue::Kind::Array: {
        const PlistArray items = object.toArray();
        QVariantList result;
        result.reserve(items.size());
        for (const PlistValue &item : items)
            result.append(ValueAsFWTVX(item));
        return result;
    }
    case PlistValue::Kind::Date: {
        const std::optional<FWDate> date = ToFWDateTVX(object);
        return date ? QVariant::fromValue(*date) : QVariant();
    }
    case PlistValue::Kind::Data:
        return object.toData();
    case PlistValue::Kind::Url:
        return QVariant::fromValue(FolderItem(object.toFilePath()));
    default:
        break;
    }
    // Reached only by kinds without a case above; the result is nil, never an exception.
    DebugLog::write(QStringLiteral("Unhandled FWDictFromCFDict() of type: ") + object.typeDescription());
    return QVariant();
}

PlistValue ValueAsCFTVX(const QVariant &value)
{
    if (!value.isValid())
        return PlistValue();
    // Tested before the type switch, so a wrapped PlistValue is returned as it is and never
    // converted.
    if (value.metaType() == QMetaType::fromType<PlistValue>())
        return value.value<PlistValue>();
    // Only these built-in types map directly. LongLong has no case, so a 64-bit integer ends at
    // the final nil.
    switch (value.typeId()) {
    case QMetaType::Int:
        return PlistValue::fromInteger(value.toInt());
    case QMetaType::Float:
        return PlistValue::fromReal(double(value.toFloat()));
    case QMetaType::Double:
        return PlistValue::fromReal(value.toDouble());
    case QMetaType::QString:
        return PlistValue::fromString(value.toString());
    case QMetaType::Bool:
        return PlistValue::fromBool(value.toBool());
    case QMetaType::QByteArray:
        return PlistValue::fromData(value.toByteArray());
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<FWDate>())
        return ValueAsCFDateTVX(value.value<FWDate>());
    if (value.metaType() == QMetaType::fromType<FWDictionary>()) {
        const FWDictionary dictionary = value.value<FWDictionary>();
        PlistDictionary entries;
        for (int i = 0; i < dictionary.Count(); ++i) {
            const QVariant item = dictionary.ValueAt(i);
            // Invalid entries are skipped before conversion, so they never reach the duplicate-key
            // check.
            if (!item.isValid())
                continue;
            const PlistValue converted = ValueAsCFTVX(item);
            const QString key = dictionary.Key(i).toString();
            // The first entry of a key wins, as adding to a CF dictionary does.
            if (!converted.isNull() && !entries.contains(key))
                entries.insert(key, converted);
        }
        return PlistValue::fromDictionary(entries);
    }
    if (VariantKind::isArray(value)) {
        PlistArray items;
        // ArrayValueTVX or an element's conversion may throw; the elements added before that point
        // are kept.
        try {
            const QVariantList elements = UniversalExtension::ArrayValueTVX(value);
            for (const QVariant &element : elements) {
                if (!element.isValid())
                    continue;
                const PlistValue converted = ValueAsCFTVX(element);
                if (!converted.isNull())
                    items.append(converted);
            }
        } catch (const FWException &) {
            // An element that cannot be converted ends the array there.
        }
        return PlistValue::fromArray(items);
    }
    // Any other type, for example a colour or a file item, gives nil.
    return PlistValue();
}

std::optional<FWDate> ToFWDateTVX(const PlistValue &date)
{
    // Only the Date kind is read; every other kind gives nullopt.
    if (date.kind() != PlistValue::Kind::Date)
        return std::nullopt;
    const QDateTime moment = date.toDate();
    const QDate day = moment.date();
    const QTime time = moment.time();
    // The fields are taken as the stored QDateTime shows them and set at offset 0. Any fraction of
    // a second is lost here.
    return FWDate::fromFieldsAtOffset(day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second(),
                                      0);
}

PlistValue ValueAsCFDateTVX(const FWDate &date)
{
    // The wall-clock count of the CF epoch is the same in every zone.
    const double reference = FWDate::fromFields(2001, 1, 1).TotalSeconds();
    // For example, 2001-01-02 00:00:00 at any offset gives 86400 seconds. That is 86400000 ms
    // after kCFEpoch, rounded to the nearest millisecond.
    const double seconds = date.TotalSeconds() - reference;
    return PlistValue::fromDate(kCFEpoch.addMSecs(qint64(std::llround(seconds * 1000.0))));
}

} // namespace CoreFoundationExtension

namespace UniversalExtension {

PlistValue ToCFArrayTVX(const QByteArray &bytes)
{
    const PlistValue value = PlistXml::read(bytes);
    // A document that parses to a dictionary or scalar gives nil, as unreadable bytes do.
    return value.kind() == PlistValue::Kind::Array ? value : PlistValue();
}

PlistValue ToCFArrayTVX(const QString &text) { return ToCFArrayTVX(text.toUtf8()); }

} // namespace UniversalExtension
