// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/StringCoding.h"

#include "platform/text/HexDigit.h"

#include <QHash>

namespace {

// A named entity outside the two ordered runs below: its name without "&" and ";", and its code
// point.
struct Entity
{
    const char *name;
    char32_t code;
};

// The Latin-1 entities name the code points 160 to 255 in order.
constexpr const char *latin1Names[] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};
// 96 names for 160 to 255: entityTable gives name i the code 160 + i, so a missing or extra name
// would shift every later one.
static_assert(std::size(latin1Names) == 96);

// Greek capitals run from 913 to 937 (930 has no letter), small letters
// from 945 to 969.
constexpr const char *greekNames[] = {
    "Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta", "Iota", "Kappa", "Lambda", "Mu", "Nu",
    "Xi", "Omicron", "Pi", "Rho", nullptr, "Sigma", "Tau", "Upsilon", "Phi", "Chi", "Psi", "Omega",
};
// 25 places for 913 to 937; the null at place 17 leaves 930 out while "Sigma" stays at 931.
static_assert(std::size(greekNames) == 25);

constexpr Entity otherEntities[] = {
    // Markup-significant and special characters.
    {"quot", 34}, {"amp", 38}, {"apos", 39}, {"lt", 60}, {"gt", 62}, {"OElig", 338}, {"oelig", 339},
    {"Scaron", 352}, {"scaron", 353}, {"Yuml", 376}, {"circ", 710}, {"tilde", 732}, {"ensp", 8194},
    {"emsp", 8195}, {"thinsp", 8201}, {"zwnj", 8204}, {"zwj", 8205}, {"lrm", 8206}, {"rlm", 8207},
    {"ndash", 8211}, {"mdash", 8212}, {"lsquo", 8216}, {"rsquo", 8217}, {"sbquo", 8218}, {"ldquo", 8220},
    {"rdquo", 8221}, {"bdquo", 8222}, {"dagger", 8224}, {"Dagger", 8225}, {"permil", 8240}, {"lsaquo", 8249},
    {"rsaquo", 8250}, {"euro", 8364},
    // Symbols.
    {"fnof", 402}, {"sigmaf", 962}, {"thetasym", 977}, {"upsih", 978}, {"piv", 982}, {"bull", 8226},
    {"hellip", 8230}, {"prime", 8242}, {"Prime", 8243}, {"oline", 8254}, {"frasl", 8260}, {"weierp", 8472},
    {"image", 8465}, {"real", 8476}, {"trade", 8482}, {"alefsym", 8501}, {"larr", 8592}, {"uarr", 8593},
    {"rarr", 8594}, {"darr", 8595}, {"harr", 8596}, {"crarr", 8629}, {"lArr", 8656}, {"uArr", 8657},
    {"rArr", 8658}, {"dArr", 8659}, {"hArr", 8660}, {"forall", 8704}, {"part", 8706}, {"exist", 8707},
    {"empty", 8709}, {"nabla", 8711}, {"isin", 8712}, {"notin", 8713}, {"ni", 8715}, {"prod", 8719},
    {"sum", 8721}, {"minus", 8722}, {"lowast", 8727}, {"radic", 8730}, {"prop", 8733}, {"infin", 8734},
    {"ang", 8736}, {"and", 8743}, {"or", 8744}, {"cap", 8745}, {"cup", 8746}, {"int", 8747},
    {"there4", 8756}, {"sim", 8764}, {"cong", 8773}, {"asymp", 8776}, {"ne", 8800}, {"equiv", 8801},
    {"le", 8804}, {"ge", 8805}, {"sub", 8834}, {"sup", 8835}, {"nsub", 8836}, {"sube", 8838},
    {"supe", 8839}, {"oplus", 8853}, {"otimes", 8855}, {"perp", 8869}, {"sdot", 8901}, {"lceil", 8968},
    {"rceil", 8969}, {"lfloor", 8970}, {"rfloor", 8971}, {"lang", 9001}, {"rang", 9002}, {"loz", 9674},
    {"spades", 9824}, {"clubs", 9827}, {"hearts", 9829}, {"diams", 9830},
};

// Built on first use from the three tables; a function-local static is initialised once even when
// several threads call, so later decoding only reads it.
const QHash<QString, char32_t> &entityTable()
{
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> t;
        // Name i of the Latin-1 run gets 160 + i: "nbsp" is 160, "yuml" 255.
        for (char32_t i = 0; i < std::size(latin1Names); ++i)
            t.insert(QLatin1String(latin1Names[i]), 160 + i);
        for (char32_t i = 0; i < std::size(greekNames); ++i) {
            if (greekNames[i]) {
                const QString capital = QLatin1String(greekNames[i]);
                t.insert(capital, 913 + i);
                // Each small letter's name is the capital's in lower case and its code 32 higher,
                // e.g. "Delta" 916 gives "delta" 948.
                t.insert(capital.toLower(), 945 + i);
            }
        }
        // QHash::insert replaces, so a name here that also appeared above would take this code.
        for (const Entity &e : otherEntities)
            t.insert(QLatin1String(e.name), e.code);
        return t;
    }();
    return table;
}

// The longest reference body between "&" and ";" that is looked at.
constexpr qsizetype kLongestReference = 10;

// A Unicode scalar value other than NUL: 1 to 0x10FFFF without the surrogates 0xD800 to 0xDFFF; 0
// is excluded because the callers use 0 for "no reference".
bool isCharacter(char32_t code)
{
    return code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

// The character of the numeric reference body "#123" or "#x7B"; 0 when the
// body is not one.
char32_t numericReference(QStringView body)
{
    // Needs "#" and at least one more character; "#" alone is no reference.
    if (body.size() < 2 || body.front() != u'#')
        return 0;
    int base = 10;
    QStringView digits = body.mid(1);
    // An "x" or "X" after "#" selects base 16: "#x7B" reads 7B and gives 123, the same as "#123".
    if (digits.front() == u'x' || digits.front() == u'X') {
        base = 16;
        digits = digits.mid(1);
    }
    // Longer digit strings than this are no character and would overflow.
    if (digits.isEmpty() || digits.size() > 8)
        return 0;
    bool ok = false;
    const uint code = digits.toUInt(&ok, base);
    // A code past 0x10FFFF, such as "#x110000", or a surrogate such as "#xD800" is rejected here
    // even though it converted.
    if (!ok || !isCharacter(code))
        return 0;
    // toUInt accepts a sign and blanks; a reference is digits only.
    for (const QChar c : digits) {
        // Checked after conversion, so "#+65" or "# 65", which toUInt may read as 65, still counts
        // as no reference.
        if (!(c.isDigit() || (base == 16 && QStringView(u"abcdefABCDEF").contains(c))))
            return 0;
    }
    return code;
}

} // namespace

namespace StringCoding {

QByteArray EncodingToURL(const QByteArray &bytes)
{
    return bytes.toPercentEncoding();
}

QString EncodingToURL(const QString &text)
{
    // The escaped result is all ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(EncodingToURL(text.toUtf8()));
}

QByteArray DecodingFromURL(const QByteArray &bytes)
{
    QByteArray out;
    // The output never exceeds the input: each escape turns three bytes into one.
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        // i + 2 < size makes sure both digits exist; a "%" among the last two bytes is copied as
        // it is.
        if (c == '%' && i + 2 < bytes.size()) {
            const int high = hexDigitValue(bytes.at(i + 1));
            const int low = hexDigitValue(bytes.at(i + 2));
            if (high >= 0 && low >= 0) {
                // Example: "%4A" gives 4 * 16 + 10 = 74, the byte "J", and i skips the two digits.
                out.append(char(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

QByteArray DecodingFromURL(const QString &text)
{
    // The string's UTF-8 bytes are decoded, so "%C3%A9" and a literal "é" come back as the same
    // two bytes.
    return DecodingFromURL(text.toUtf8());
}

QString DecodingFromHTML(const QString &text)
{
    // Text without "&" holds no references and is returned as it is.
    if (!text.contains(u'&'))
        return text;
    const QHash<QString, char32_t> &entities = entityTable();
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype amp = text.indexOf(u'&', i);
        if (amp < 0) {
            out.append(QStringView(text).mid(i));
            break;
        }
        out.append(QStringView(text).mid(i, amp - i));
        // The longest entity name has 8 letters; a far ";" belongs to
        // something else, so it is looked for only that far (looking to the
        // end would make a text of many "&" quadratic).
        const qsizetype near = QStringView(text).mid(amp + 1, kLongestReference + 1).indexOf(u';');
        // Example: in "&amp;x" amp is 0, ";" lies 3 into the window, so semi is 4 and the body is
        // "amp".
        const qsizetype semi = near < 0 ? -1 : amp + 1 + near;
        // No ";" near, or "&;" with an empty body: the "&" stays and scanning resumes right after
        // it, so a later "&" in the same window is still tried.
        if (semi < 0 || semi == amp + 1) {
            out.append(u'&');
            i = amp + 1;
            continue;
        }
        const QStringView body = QStringView(text).mid(amp + 1, semi - amp - 1);
        // The lookup is by exact string, so names are case-sensitive: "&Eacute;" gives 201 while
        // "&EACUTE;" stays as text.
        const char32_t code = body.front() == u'#' ? numericReference(body) : entities.value(body.toString(), 0);
        // An unknown name or a rejected number emits only the "&" and rescans the body as ordinary
        // text, so "&foo;" comes out unchanged.
        if (code == 0) {
            out.append(u'&');
            i = amp + 1;
            continue;
        }
        const char32_t ucs4[] = {code};
        // fromUcs4 writes a code above 0xFFFF as a surrogate pair, so "&#x1F600;" adds two UTF-16
        // units.
        out.append(QString::fromUcs4(ucs4, 1));
        i = semi + 1;
    }
    return out;
}

quint32 Color2Integer(const QColor &color)
{
    // rgb() packs the colour as 0xAARRGGBB; the mask keeps the low 24 bits, e.g. pure red gives
    // 0x00FF0000.
    return quint32(color.rgb()) & 0x00FFFFFFu;
}

QColor Integer2Color(quint32 value)
{
    // Example: 0x00336699 gives red 0x33, green 0x66 and blue 0x99, with alpha left at the
    // constructor's default of 255.
    return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

} // namespace StringCoding
