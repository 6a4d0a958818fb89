// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/EncodingChooser.h"

#include <iterator>

namespace Engine {

namespace {

// One row of the encoding menu: the label the user sees and the name TextEncoding::fromName
// resolves. Both are plain ASCII literals, so the Latin-1 decoding in appendGroup keeps them
// exact.
struct Row
{
    const char *label;
    const char *encoding; // IANA or ICU name; the Mac OS script encodings by their x-mac names
};

// The group shown right after System Default, between the two separators, in the order listed
// here.
constexpr Row kCommon[] = {
    {"ASCII", "US-ASCII"},
    {"Chinese Simplified (Mac OS)", "x-mac-chinesesimp"},
    {"Chinese Traditional (Mac OS)", "x-mac-chinesetrad"},
    {"Japanese (Mac OS)", "x-mac-japanese"},
    {"Japanese (Shift JIS)", "Shift_JIS"},
    {"Korean (Mac OS)", "x-mac-korean"},
    {"Unicode (UTF-16BE)", "UTF-16BE"},
    {"Unicode (UTF-16LE)", "UTF-16LE"},
    {"Unicode (UTF-16)", "UTF-16"},
    {"Unicode (UTF-8)", "UTF-8"},
    {"Western (Mac OS Roman)", "macintosh"},
    {"Western (Windows Latin 1)", "windows-1252"},
};

// The group below the second separator. The same encoding can stand under two labels ("ANSI
// (Windows)" here and "Western (Windows Latin 1)" above both name windows-1252), so a choice is
// known by its place and label, not by its encoding alone.
constexpr Row kFurther[] = {
    {"ANSI (Windows)", "windows-1252"},
    {"Arabic (MS-DOS)", "IBM864"},
    {"Arabic (Mac OS)", "x-mac-arabic"},
    {"Arabic (Windows)", "windows-1256"},
    {"Armenian (Mac OS)", "x-mac-armenian"},
    {"Baltic Rim (MS-DOS)", "IBM775"},
    {"Baltic Rim (Windows)", "windows-1257"},
    {"Bengali (Mac OS)", "x-mac-bengali"},
    {"Burmese (Mac OS)", "x-mac-burmese"},
    {"Canadian French (MS-DOS)", "IBM863"},
    {"Celtic (Mac OS)", "x-mac-celtic"},
    {"Central European Roman (Mac OS)", "x-mac-centraleurroman"},
    {"Chinese Simplified (MS-DOS)", "windows-936"},
    {"Chinese Traditional (MS-DOS)", "windows-950"},
    {"Croatian (Mac OS)", "x-mac-croatian"},
    {"Cyrillic (MS-DOS)", "IBM855"},
    {"Cyrillic (Mac OS)", "x-mac-cyrillic"},
    {"Cyrillic (Windows)", "windows-1251"},
    {"Devanagari (Mac OS)", "x-mac-devanagari"},
    {"Dingbats (Mac OS)", "x-mac-dingbats"},
    {"Ethiopic (Mac OS)", "x-mac-ethiopic"},
    {"ExtArabic (Mac OS)", "x-mac-extarabic"},
    {"Gaelic (Mac OS)", "x-mac-gaelic"},
    {"Georgian (Mac OS)", "x-mac-georgian"},
    {"Greek (MS-DOS)", "IBM737"},
    {"Greek (Mac OS)", "x-mac-greek"},
    {"Greek (Windows)", "windows-1253"},
    {"Greek1 (MS-DOS)", "IBM851"},
    {"Greek2 (MS-DOS)", "IBM869"},
    {"Gujarati (Mac OS)", "x-mac-gujarati"},
    {"Gurmukhi (Mac OS)", "x-mac-gurmukhi"},
    {"Hebrew (MS-DOS)", "IBM862"},
    {"Hebrew (Mac OS)", "x-mac-hebrew"},
    {"Hebrew (Windows)", "windows-1255"},
    {"Icelandic (MS-DOS)", "IBM861"},
    {"Icelandic (Mac OS)", "x-mac-icelandic"},
    {"Japanese (MS-DOS)", "windows-31j"},
    {"Kannada (Mac OS)", "x-mac-kannada"},
    {"Khmer (Mac OS)", "x-mac-khmer"},
    {"KOI8_R", "KOI8-R"},
    {"Korean (MS-DOS)", "windows-949"},
    {"Korean Johab (Windows)", "Johab"},
    {"Laotian (Mac OS)", "x-mac-laotian"},
    {"Latin1 (MS-DOS)", "IBM850"},
    {"Latin1 (ISO)", "ISO-8859-1"},
    {"Latin2 (MS-DOS)", "IBM852"},
    {"Latin2 (ISO)", "ISO-8859-2"},
    {"Latin2 (Windows)", "windows-1250"},
    {"Latin3 (ISO)", "ISO-8859-3"},
    {"Latin4 (ISO)", "ISO-8859-4"},
    {"Latin5 (ISO)", "ISO-8859-9"},
    {"Latin5 (Windows)", "windows-1254"},
    {"Latin6 (ISO)", "ISO-8859-10"},
    {"Latin7 (ISO)", "ISO-8859-13"},
    {"Latin8 (ISO)", "ISO-8859-14"},
    {"Latin9 (ISO)", "ISO-8859-15"},
    {"Latin Arabic (ISO)", "ISO-8859-6"},
    {"Latin Cyrillic (ISO)", "ISO-8859-5"},
    {"Latin Greek (ISO)", "ISO-8859-7"},
    {"Latin Hebrew (ISO)", "ISO-8859-8"},
    {"Latin US (MS-DOS)", "IBM437"},
    {"Malayalam (Mac OS)", "x-mac-malayalam"},
    {"Mongolian (Mac OS)", "x-mac-mongolian"},
    {"Nordic (MS-DOS)", "IBM865"},
    {"Oriya (Mac OS)", "x-mac-oriya"},
    {"Portuguese (MS-DOS)", "IBM860"},
    {"Romanian (Mac OS)", "x-mac-romanian"},
    {"Roman Latin1 (Mac OS)", "x-mac-romanlatin1"},
    {"Russian (MS-DOS)", "IBM866"},
    {"Sinhalese (Mac OS)", "x-mac-sinhalese"},
    {"Symbol (Mac OS)", "x-mac-symbol"},
    {"Tamil (Mac OS)", "x-mac-tamil"},
    {"Telugu (Mac OS)", "x-mac-telugu"},
    {"Thai (MS-DOS)", "windows-874"},
    {"Thai (Mac OS)", "x-mac-thai"},
    {"Tibetan (Mac OS)", "x-mac-tibetan"},
    {"Turkish (MS-DOS)", "IBM857"},
    {"Turkish (Mac OS)", "x-mac-turkish"},
    {"Vietnamese (Mac OS)", "x-mac-vietnamese"},
    {"Vietnamese (Windows)", "windows-1258"},
};

// These counts fix the list's length: 1 Automatic + 1 separator + 1 System Default + 12 common + 1
// separator + 80 further = 96, the size EncodingChoices reserves. Adding or dropping a row fails
// the build until the count here and that reserve are changed together.
static_assert(std::size(kCommon) == 12, "the common group is the system default and twelve named encodings");
static_assert(std::size(kFurther) == 80, "the further group has eighty encodings");

// Each row becomes a choice that is not a separator, appended in the table's order, so the menu
// order is the table's order.
void appendGroup(QList<EncodingChoice> &choices, const Row *begin, const Row *end)
{
    for (const Row *row = begin; row != end; ++row)
        choices.append({false, QString::fromLatin1(row->label), TextEncoding::fromName(QLatin1String(row->encoding))});
}

} // namespace

// Every call builds the list anew. The two separator entries carry an empty label and a default
// TextEncoding; only their flag marks them.
QList<EncodingChoice> EncodingChoices()
{
    QList<EncodingChoice> choices;
    // The 96 entries the static_asserts above add up to.
    choices.reserve(96);
    // Automatic carries a default-constructed TextEncoding, the same value as a separator's, so
    // code that reads the encoding alone cannot tell Automatic from a separator.
    choices.append({false, QStringLiteral("Automatic"), TextEncoding()});
    choices.append({true, QString(), TextEncoding()});
    choices.append({false, QStringLiteral("System Default"), TextEncoding::systemDefault()});
    appendGroup(choices, std::begin(kCommon), std::end(kCommon));
    choices.append({true, QString(), TextEncoding()});
    appendGroup(choices, std::begin(kFurther), std::end(kFurther));
    return choices;
}

// Feeds a menu in the exact order of EncodingChoices: addSeparator for each of its two separators,
// addRow with the label and choice.tag() for each of the other 94 entries.
void PopulateEncodings(const std::function<void(const QString &label, const QVariant &tag)> &addRow,
                       const std::function<void()> &addSeparator)
{
    for (const EncodingChoice &choice : EncodingChoices()) {
        if (choice.separator)
            addSeparator();
        else
            addRow(choice.label, choice.tag());
    }
}

} // namespace Engine
