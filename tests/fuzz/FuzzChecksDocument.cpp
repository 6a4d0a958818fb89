// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of the message document: the document file, the RTF of its
// styled body, and the layout descriptions of its window.
#include "FuzzChecks.h"
#include "FuzzSupport.h"

#include "core/XMLData.h"
#include "message_window/document/MessageDocumentCodec.h"
#include "message_window/document/RTFData.h"
#include "ui/layout/LayoutClasses.h"
#include "ui/layout/LayoutDescription.h"

#include <pugixml.hpp>

#include <algorithm>
#include <tuple>

namespace FuzzChecks {

namespace {

// Serialises a pugixml document into UTF-8 bytes, tab-indented with the default format flags, so
// that two saves made the same way can be compared byte for byte.
QByteArray bytesOf(const pugi::xml_document &xml)
{
    // Collects every chunk that pugixml hands to write() into one QByteArray, in the order given.
    struct Writer : pugi::xml_writer
    {
        QByteArray bytes;
        void write(const void *data, size_t size) override
        {
            bytes.append(static_cast<const char *>(data), qsizetype(size));
        }
    } writer;
    xml.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
    return writer.bytes;
}

// The body's own promises: no empty run, neighbouring runs of other
// styles, one alignment per paragraph.
QString checkBody(const StyledBody &body)
{
    const QList<StyleRun> &runs = body.runs();
    for (qsizetype i = 0; i < runs.size(); ++i) {
        if (runs.at(i).Text.isEmpty())
            return QStringLiteral("the styled body holds an empty run");
        if (i > 0 && sameStyle(runs.at(i - 1), runs.at(i)))
            return QStringLiteral("the styled body holds two runs of one style side by side");
    }
    // One alignment per paragraph, and paragraphs are the newline count plus one: "a\nb" holds one
    // newline and so needs two alignments, and an empty text still needs one.
    if (body.paragraphCount() != body.text().count(u'\n') + 1)
        return QStringLiteral("the styled body has %1 alignments for %2 paragraphs")
            .arg(body.paragraphCount())
            .arg(body.text().count(u'\n') + 1);
    return {};
}

QString describeRun(const StyleRun &run)
{
    // The text and font are cut to 20 characters and percent-encoded with the blank kept, so
    // control characters in a failure message stay readable; the colour is printed as #AARRGGBB.
    return QStringLiteral("\"%1\" in %2 %3pt %4%5%6%7")
        .arg(QString::fromLatin1(run.Text.left(20).toUtf8().toPercentEncoding(" ")),
             QString::fromLatin1(run.Font.left(20).toUtf8().toPercentEncoding(" ")), QString::number(run.Size),
             run.TextColor.name(QColor::HexArgb), run.Bold ? QStringLiteral(" bold") : QString(),
             run.Italic ? QStringLiteral(" italic") : QString(), run.Underline ? QStringLiteral(" underlined") : QString());
}

// Where two styled bodies part: the text, else the first run or alignment
// that differs.
QString bodyDifference(const StyledBody &got, const StyledBody &expected)
{
    // The text is compared first, because once it differs the runs and alignments cannot line up
    // and comparing them would say little.
    if (got.text() != expected.text())
        return difference(got.text(), expected.text());
    const QList<StyleRun> &a = got.runs();
    const QList<StyleRun> &b = expected.runs();
    // Runs are compared pairwise only up to the shorter list, and the index is reported with both
    // counts, so a length difference is reported only after the common runs agree.
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a.at(i).Text != b.at(i).Text || !sameStyle(a.at(i), b.at(i)))
            return QStringLiteral("run %1 of %2/%3: %4 instead of %5")
                .arg(QString::number(i), QString::number(a.size()), QString::number(b.size()), describeRun(a.at(i)),
                     describeRun(b.at(i)));
    }
    if (a.size() != b.size())
        return QStringLiteral("%1 runs instead of %2").arg(a.size()).arg(b.size());
    // The alignments are likewise compared over the common paragraph count, and the counts
    // themselves are the fallback when nothing earlier differs.
    for (qsizetype i = 0; i < std::min(got.paragraphCount(), expected.paragraphCount()); ++i) {
        if (got.alignments().at(i) != expected.alignments().at(i))
            return QStringLiteral("paragraph %1 aligned %2 instead of %3")
                .arg(i)
                .arg(got.alignments().at(i))
                .arg(expected.alignments().at(i));
    }
    return QStringLiteral("%1 paragraphs instead of %2").arg(got.paragraphCount()).arg(expected.paragraphCount());
}

QString sameDocument(const MessageDocument &got, const MessageDocument &expected)
{
    // Each plain text field in a fixed order; the first one that differs ends the comparison.
    const QList<std::tuple<const char *, QString, QString>> texts = {
        {"subject", got.Subject, expected.Subject},
        {"plain text body", got.MessagePlainText, expected.MessagePlainText},
        {"coded HTML body", got.MessageCodedHTML, expected.MessageCodedHTML},
        {"CC", got.CC, expected.CC},
        {"BCC", got.BCC, expected.BCC},
        {"Reply-To", got.ReplyTo, expected.ReplyTo},
        {"return path", got.ReturnPath, expected.ReturnPath},
    };
    for (const auto &[what, a, b] : texts) {
        if (a != b)
            return QStringLiteral("the %1 reads back different, ").arg(QLatin1String(what)) + difference(a, b);
    }
    if (got.AdditionalHeaders != expected.AdditionalHeaders)
        return QStringLiteral("the additional headers read back different");
    // The list counts are checked before the loops below, which index expected's lists by got's
    // indices.
    if (got.AddressLists.size() != expected.AddressLists.size()
        || got.VariableLists.size() != expected.VariableLists.size())
        return QStringLiteral("the lists read back as other lists");
    for (qsizetype i = 0; i < got.AddressLists.size(); ++i) {
        if (const QString failure = sameRecords(*got.AddressLists.at(i), *expected.AddressLists.at(i));
            !failure.isEmpty())
            return QStringLiteral("address list %1: ").arg(i) + failure;
    }
    for (qsizetype i = 0; i < got.VariableLists.size(); ++i) {
        if (const QString failure = sameValues(*got.VariableLists.at(i), *expected.VariableLists.at(i));
            !failure.isEmpty())
            return QStringLiteral("variable list %1: ").arg(i) + failure;
    }
    // The styled body comes last, where bodyDifference can say where inside it the two part.
    if (got.MessageVisualHTML != expected.MessageVisualHTML)
        return QStringLiteral("the styled body reads back different, ")
            + bodyDifference(got.MessageVisualHTML, expected.MessageVisualHTML);
    return {};
}

} // namespace

// A read, save and read round trip. The second read is held against the first read rather than the
// input, since the first read may already normalise what it is given.
QString document(const QByteArray &input)
{
    const XMLData root = XMLData::CreateFromString(QString::fromUtf8(input));
    // Input that does not parse as XML gives nothing to check and counts as a pass.
    if (!root.Exists())
        return {};
    const MessageDocument first = MessageDocumentCodec::read(root);
    if (const QString failure = checkBody(first.MessageVisualHTML); !failure.isEmpty())
        return failure;
    const QByteArray saved = bytesOf(*MessageDocumentCodec::write(first));
    const XMLData savedRoot = XMLData::CreateFromString(QString::fromUtf8(saved));
    if (!savedRoot.Exists())
        return QStringLiteral("a saved document does not parse");
    const MessageDocument second = MessageDocumentCodec::read(savedRoot);
    if (const QString failure = sameDocument(second, first); !failure.isEmpty())
        return failure;
    // Saving what was read back must reproduce the first save exactly, so one read and save pass
    // reaches a fixed point.
    if (bytesOf(*MessageDocumentCodec::write(second)) != saved)
        return QStringLiteral("a second save changes the document");
    return {};
}

QString rtf(const QByteArray &input)
{
    const StyledBody body = RTFData::toStyledBody(input);
    if (const QString failure = checkBody(body); !failure.isEmpty())
        return failure;
    const QByteArray written = RTFData::fromStyledBody(body);
    // With a signed char, bytes from 0x80 upwards are negative and are caught by the first test;
    // the second catches 0x7F.
    for (const char c : written) {
        if ((c < 0x20 && c != '\n' && c != '\r') || c > 0x7E)
            return QStringLiteral("the written RTF holds a byte outside printable ASCII");
    }
    const StyledBody back = RTFData::toStyledBody(written);
    // On a mismatch the message is narrowed in steps: the text first, then the first font name
    // that differs by run index, and otherwise the styles or alignments in general.
    if (back != body) {
        if (back.text() != body.text())
            return QStringLiteral("the written RTF reads back other text, ") + difference(back.text(), body.text());
        for (qsizetype i = 0; i < std::min(back.runs().size(), body.runs().size()); ++i) {
            if (back.runs().at(i).Font != body.runs().at(i).Font)
                return QStringLiteral("the written RTF reads back another font name, ")
                    + difference(back.runs().at(i).Font, body.runs().at(i).Font);
        }
        return QStringLiteral("the written RTF reads back other styles or alignments");
    }
    // Writing the read-back body must give the same bytes as the first write.
    if (RTFData::fromStyledBody(back) != written)
        return QStringLiteral("writing the RTF again gives other bytes");
    return {};
}

QString layoutDescription(const QByteArray &input)
{
    if (input.isEmpty())
        return {};
    const LayoutClasses &classes = LayoutClasses::instance();
    const QStringList names = classes.classNames();
    // The first input byte picks the class whose property table is used, by remainder: with five
    // class names, 0x07 selects index 2. The rest of the input is the description itself.
    const PropertyTable &table = classes.table(names.at(quint8(input[0]) % names.size()));
    const QByteArray bytes = input.mid(1);
    QList<LayoutDescription::Decoded> decoded;
    try {
        decoded = LayoutDescription::decode(bytes, table);
    } catch (const LayoutDescriptionError &) {
        // A decode error means the input was rejected, which is allowed and is not a failure.
        return {};
    }
    QList<LayoutDescription::Entry> entries;
    // Starts below zero so that an entry at offset 0 is accepted; after that the offsets must rise
    // strictly and stay inside the bytes.
    qsizetype offset = -1;
    for (const LayoutDescription::Decoded &entry : decoded) {
        if (!entry.property || entry.offset <= offset || entry.offset >= bytes.size())
            return QStringLiteral("an entry without a property or out of place");
        offset = entry.offset;
        // The stored name must be valid, and looking it up in the table must give back the very
        // property the decoder attached.
        if (!LayoutDescription::isValidName(entry.storedName) || table.find(entry.storedName) != entry.property)
            return QStringLiteral("an entry's name is not its property's");
        // Entries are rebuilt only from what the decoder reported, so encoding them tests whether
        // decoding kept everything.
        entries.append({entry.storedName, entry.property->type, entry.value});
    }
    QByteArray encoded;
    try {
        encoded = LayoutDescription::encode(entries);
    } catch (const LayoutDescriptionError &error) {
        return QStringLiteral("decoded entries cannot be encoded: ") + error.message();
    }
    // Decoding and then encoding must give back the exact input bytes; a difference is shown in
    // hex so that unprintable bytes stay visible.
    if (encoded != bytes)
        return QStringLiteral("decoding then encoding gives other bytes, ")
            + difference(QString::fromLatin1(encoded.toHex()), QString::fromLatin1(bytes.toHex()));
    return {};
}

} // namespace FuzzChecks
