// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_window/document/RTFReader.h"

#include "core/UniversalExtension.h"
#include "message_window/document/RTFData.h"
#include "platform/text/HexDigit.h"

#include <QSet>

#include <algorithm>

namespace {

// Names longer than this are still read to their end, with their parameter and delimiter, and then
// ignored, so no part of an overlong word becomes text.
constexpr int kMaxWordLength = 32;
// Ten decimal digits fit in a qint64 without overflow. The value is clamped to the qint32 range
// once its sign is applied.
constexpr int kMaxParameterDigits = 10;

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The code page a font's character set stands for; 0 for the document's.
int codePageOfCharset(qint32 charset)
{
    // Charset numbers missing from the table give 0, which codePageOf and flushFontNameBytes take
    // as the document's code page.
    static const QHash<qint32, int> codePages{{77, 10000}, {128, 932},  {129, 949},  {130, 1361}, {134, 936},
                                              {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255},
                                              {178, 1256}, {186, 1257}, {204, 1251}, {222, 874},  {238, 1250},
                                              {254, 437},  {255, 850}};
    return codePages.value(charset, 0);
}

// Destinations whose content is not part of the text: document information,
// pictures, headers and footers, notes, tables of styles and lists, and the
// instructions of fields (whose results are read).
const QSet<QByteArray> &skippedDestinations()
{
    // clang-format off
    static const QSet<QByteArray> words{
        "aftncn", "aftnsep", "aftnsepc", "annotation", "atnauthor", "atnid", "author", "buptim", "category",
        "colorschememapping", "comment", "company", "creatim", "datastore", "doccomm", "docvar", "fldinst",
        "filetbl", "footer", "footerf", "footerl", "footerr", "footnote", "ftncn", "ftnsep", "ftnsepc", "generator",
        "header", "headerf", "headerl", "headerr", "hlinkbase", "info", "keywords", "latentstyles",
        "listoverridetable", "listtable", "manager", "mmathPr", "nonshppict", "object", "objdata", "operator",
        "pgdsctbl", "pict", "pn", "pntxta", "pntxtb", "printim", "private", "revtbl", "revtim", "rsidtbl", "rxe",
        "shpinst", "shptxt", "sn", "sp", "stylesheet", "subject", "sv", "tc", "template", "themedata", "title",
        "txe", "userprops", "xe", "xmlnstbl"};
    // clang-format on
    return words;
}

// \uN gives any UTF-16 unit, and a surrogate without its partner is no
// character: no file or message could store it, so the first save would
// lose it. Each becomes U+FFFD, as the byte decoders give for what they
// cannot read.
QString replacingLoneSurrogates(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace

// The view is cut once here, so every later bound check against m_input.size() also keeps the size
// limit.
RTFReader::RTFReader(QByteArrayView rtf) : m_input(rtf.first(std::min(rtf.size(), RTFData::kMaxInput))) {}

StyledBody RTFReader::read()
{
    // Leading whitespace is skipped only to decide whether this is RTF.
    qsizetype start = 0;
    while (start < m_input.size() && QChar::isSpace(uchar(m_input.at(start))))
        ++start;
    // Parsing starts at the '{' of "{\rtf", so the first brace parse sees opens the document's own
    // group.
    if (!m_input.sliced(start).startsWith("{\\rtf")) {
        // Not RTF at all: the bytes are some text all the same.
        StyleRun plain;
        // Non-RTF bytes become one run of 12 points. This matches the 24 half-points of a default
        // CharState, and every other style field keeps its default.
        plain.Size = 12.0f;
        m_body.append(UniversalExtension::EnsureUTF8EncodingTVX(TaggedText::untagged(m_input.toByteArray())), plain);
        return m_body;
    }
    m_position = start;
    parse();
    // Text still pending at the end is emitted here, including when the document's closing brace
    // is missing.
    flushText();
    // The last paragraph has no \par, so its alignment is appended here. For example, "{\rtf1\qc
    // A\par\qr B}" appends Center at \par and Right here.
    m_alignments.append(m_state.alignment);
    // setAlignment ignores indices past the body's paragraphs.
    for (qsizetype i = 0; i < m_alignments.size(); ++i)
        m_body.setAlignment(i, m_alignments.at(i));
    return m_body;
}

void RTFReader::parse()
{
    while (m_position < m_input.size() && !m_finished) {
        const char c = m_input.at(m_position++);
        switch (c) {
        case '{':
            openGroup();
            break;
        case '}':
            closeGroup();
            break;
        case '\\':
            // A backslash as the last byte ends the parse and produces nothing.
            if (m_position >= m_input.size())
                return;
            // A letter after the backslash starts a control word. Any other byte is a control
            // symbol, and exactly that one byte is consumed.
            if (isLetter(m_input.at(m_position)))
                controlWord();
            else
                controlSymbol(m_input.at(m_position++));
            break;
        case '\r':
        case '\n':
        // Raw line breaks are not text in RTF, since paragraphs come from \par and its kin. A raw
        // NUL is dropped as well.
        case '\0':
            break;
        default:
            textByte(c);
            break;
        }
    }
}

void RTFReader::openGroup()
{
    m_skipFallback = 0;
    // The document's own brace pushes nothing. So m_groups is empty exactly while inside the
    // outermost group, which is how closeGroup recognises its end.
    if (!m_started) {
        m_started = true;
        return;
    }
    // Past kMaxDepth, braces are only counted. Words inside keep changing the deepest kept state,
    // and closeGroup restores nothing until the count is back to zero.
    if (m_groups.size() >= RTFData::kMaxDepth) {
        ++m_overflowDepth;
        return;
    }
    m_groups.append(m_state);
}

void RTFReader::closeGroup()
{
    m_skipFallback = 0;
    // A \* that no control word followed before the brace is forgotten.
    m_starred = false;
    if (m_overflowDepth > 0) {
        --m_overflowDepth;
        return;
    }
    // A font-table entry may lack its final ';', so the brace commits it. A second commit with
    // nothing new leaves the stored entry alone (see commitFont).
    if (m_state.destination == Destination::FontTable)
        commitFont();
    if (m_groups.isEmpty()) {
        // The document's own group has ended; what follows is not read.
        m_finished = true;
        return;
    }
    m_state = m_groups.takeLast();
}

void RTFReader::controlWord()
{
    const qsizetype nameStart = m_position;
    while (m_position < m_input.size() && isLetter(m_input.at(m_position)))
        ++m_position;
    const QByteArray name = m_input.sliced(nameStart, m_position - nameStart).toByteArray();

    bool hasParameter = false;
    bool negative = false;
    qint64 value = 0;
    // A '-' is taken only when a digit follows, so in "\b-x" the '-' stays text.
    if (m_position < m_input.size() && m_input.at(m_position) == '-' && m_position + 1 < m_input.size() &&
        isDigit(m_input.at(m_position + 1))) {
        negative = true;
        ++m_position;
    }
    int digits = 0;
    while (m_position < m_input.size() && isDigit(m_input.at(m_position))) {
        // Digits past the limit are read and dropped, so they never become
        // text of their own.
        if (digits++ < kMaxParameterDigits)
            value = value * 10 + (m_input.at(m_position) - '0');
        hasParameter = true;
        ++m_position;
    }
    // One space after a word is its delimiter and is consumed; any other byte is left for parse.
    if (m_position < m_input.size() && m_input.at(m_position) == ' ')
        ++m_position;
    // For example, "\fs99999999999" keeps the first ten digits, 9999999999, and clamps that to
    // INT32_MAX.
    value = std::clamp<qint64>(negative ? -value : value, INT32_MIN, INT32_MAX);

    // \binN skips N raw bytes, clamped to what remains, in every destination; a negative N skips
    // nothing.
    if (name == "bin") {
        // Binary data is never text, whatever group it stands in.
        m_position += std::clamp<qint64>(value, 0, m_input.size() - m_position);
        return;
    }
    if (name.size() > kMaxWordLength)
        return;
    word(name, hasParameter, qint32(value));
}

void RTFReader::controlSymbol(char symbol)
{
    switch (symbol) {
    case '\'': {
        // If the first digit is missing or not hex, the escape is dropped and the bytes after it
        // are read normally. A single hex digit gives its own value, so "\'4x" gives byte 0x04
        // followed by "x".
        const int high = m_position < m_input.size() ? hexDigitValue(m_input.at(m_position)) : -1;
        if (high < 0)
            return;
        ++m_position;
        const int low = m_position < m_input.size() ? hexDigitValue(m_input.at(m_position)) : -1;
        if (low >= 0)
            ++m_position;
        // The byte goes through textByte, so it is decoded with the current font's code page like
        // a literal byte.
        textByte(char(low >= 0 ? high * 16 + low : high));
        return;
    }
    case '*':
        // Only the next control word sees this flag, and word() clears it.
        m_starred = true;
        return;
    // Escaped braces and backslashes are literal text bytes.
    case '\\':
    case '{':
    case '}':
        textByte(symbol);
        return;
    case '~':
        if (!skipsFallback())
            textUnit(0x00A0);
        return;
    case '_':
        if (!skipsFallback())
            textUnit(0x2011);
        return;
    case '\r':
    case '\n':
        // A backslash before a raw line break ends a paragraph in text; in tables or skipped
        // groups it is nothing.
        if (!skipsFallback() && m_state.destination == Destination::Text)
            paragraphBreak();
        return;
    default:
        // \- (optional hyphen), \| and \: mean nothing for the text; they
        // still count as a fallback character.
        skipsFallback();
        return;
    }
}

void RTFReader::word(const QByteArray &name, bool hasParameter, qint32 parameter)
{
    // This is checked before destinationWord, so even a known destination such as \fonttbl is
    // skipped when it follows \*.
    if (m_starred) {
        // A starred destination is optional: none of them holds text.
        m_starred = false;
        m_state.destination = Destination::Skip;
        return;
    }
    if (destinationWord(name))
        return;
    switch (m_state.destination) {
    case Destination::Skip:
        return;
    case Destination::FontTable:
        fontTableWord(name, parameter);
        return;
    case Destination::ColourTable:
        colourTableWord(name, parameter);
        return;
    case Destination::Text:
        break;
    }
    if (name == "u") {
        textUnit(char16_t(parameter & 0xFFFF));
        // The next unicodeSkip characters (bytes, \'hh escapes, symbols or other words) are the
        // fallback text.
        m_skipFallback = m_state.unicodeSkip;
        return;
    }
    // Any other word met while a fallback is pending counts as one fallback character and is
    // dropped.
    if (skipsFallback())
        return;
    if (name == "ansicpg" && hasParameter) {
        m_documentCodePage = parameter;
    } else if (name == "mac") {
        m_documentCodePage = 10000;
    } else if (name == "pc") {
        m_documentCodePage = 437;
    } else if (name == "pca") {
        m_documentCodePage = 850;
    } else if (name == "deff") {
        // \deffN also sets the current font, and \plain later returns to it.
        m_defaultFont = parameter;
        m_state.chars.font = parameter;
    } else if (name == "uc") {
        m_state.unicodeSkip = std::clamp(parameter, 0, 16);
    } else if (!characterWord(name, hasParameter, parameter) && !paragraphWord(name)) {
        symbolWord(name);
    }
}

bool RTFReader::destinationWord(const QByteArray &name)
{
    if (name == "fonttbl") {
        m_state.destination = Destination::FontTable;
        // m_fontNumber is not reset, so a name given before any \fN is stored under the last
        // number used.
        m_fontName.clear();
        m_fontNameBytes.clear();
        m_fontCodePage = 0;
        return true;
    }
    if (name == "colortbl") {
        m_state.destination = Destination::ColourTable;
        // -1 marks a component as not given; commitColour reads this.
        m_red = m_green = m_blue = -1;
        return true;
    }
    if (skippedDestinations().contains(name)) {
        m_state.destination = Destination::Skip;
        return true;
    }
    return false;
}

bool RTFReader::fontTableWord(const QByteArray &name, qint32 parameter)
{
    // Each \fN commits the entry before it, so entries without their own group or ';' are still
    // stored.
    if (name == "f") {
        commitFont();
        m_fontNumber = parameter;
    } else if (name == "fcharset") {
        // Whichever of \fcharset and \cpg comes last sets the entry's code page.
        m_fontCodePage = codePageOfCharset(parameter);
    } else if (name == "cpg") {
        m_fontCodePage = parameter;
    } else if (name == "u") {
        fontNameUnit(char16_t(parameter & 0xFFFF));
        m_skipFallback = m_state.unicodeSkip;
    } else if (name == "tab") {
        // Earlier versions of this program wrote a font name's tab so.
        fontNameUnit(u'\t');
    } else {
        return false;
    }
    return true;
}

bool RTFReader::colourTableWord(const QByteArray &name, qint32 parameter)
{
    // Components outside 0..255 are clamped, for example \red300 to 255.
    const int component = std::clamp(parameter, 0, 255);
    if (name == "red")
        m_red = component;
    else if (name == "green")
        m_green = component;
    else if (name == "blue")
        m_blue = component;
    else
        return false;
    return true;
}

bool RTFReader::characterWord(const QByteArray &name, bool hasParameter, qint32 parameter)
{
    CharState &chars = m_state.chars;
    // "\b" and "\b1" turn a property on, and "\b0" turns it off.
    const bool on = !hasParameter || parameter != 0;
    if (name == "plain") {
        // \plain resets everything but uses the document's default font instead of font 0.
        chars = CharState();
        chars.font = m_defaultFont;
    } else if (name == "b") {
        chars.bold = on;
    } else if (name == "i") {
        chars.italic = on;
    } else if (name == "ulnone") {
        chars.underline = false;
    } else if (name == "ul" || name == "uld" || name == "uldb" || name == "uldash" || name == "uldashd" ||
               name == "uldashdd" || name == "ulhwave" || name == "ulldash" || name == "ulth" || name == "ulthd" ||
               name == "ulthdash" || name == "ulthdashd" || name == "ulthdashdd" || name == "ulthldash" ||
               name == "ululdbwave" || name == "ulw" || name == "ulwave") {
        chars.underline = on;
    } else if (name == "f") {
        chars.font = parameter;
    } else if (name == "fs") {
        // \fs without a parameter or with one of 0 or less changes nothing; the size is capped at
        // 65534 half-points.
        if (hasParameter && parameter > 0)
            chars.halfPoints = std::min(parameter, 65534);
    } else if (name == "cf") {
        // Negative indices become 0. An index past the colour table gives no colour in styleOf.
        chars.colour = std::max(parameter, 0);
    } else {
        return false;
    }
    return true;
}

bool RTFReader::paragraphWord(const QByteArray &name)
{
    // Justified and distributed text have no alignment code of their own here, so they read as
    // default.
    if (name == "pard" || name == "qj" || name == "qd")
        m_state.alignment = StyledBody::AlignDefault;
    else if (name == "ql")
        m_state.alignment = StyledBody::AlignLeft;
    else if (name == "qc")
        m_state.alignment = StyledBody::AlignCenter;
    else if (name == "qr")
        m_state.alignment = StyledBody::AlignRight;
    else if (name == "par" || name == "line" || name == "sect" || name == "page" || name == "row")
        paragraphBreak();
    else
        return false;
    return true;
}

bool RTFReader::symbolWord(const QByteArray &name)
{
    // With \cell as a tab, a table reads as tab-separated cells and each \row ends a line.
    static const QHash<QByteArray, char16_t> symbols{
        {"tab", u'\t'},      {"cell", u'\t'},     {"emdash", 0x2014},    {"endash", 0x2013},
        {"emspace", 0x2003}, {"enspace", 0x2002}, {"qmspace", 0x2005},   {"bullet", 0x2022},
        {"lquote", 0x2018},  {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
        {"zwj", 0x200D},     {"zwnj", 0x200C},    {"ltrmark", 0x200E},   {"rtlmark", 0x200F}};
    const auto found = symbols.constFind(name);
    if (found == symbols.constEnd())
        return false;
    textUnit(found.value());
    return true;
}

bool RTFReader::skipsFallback()
{
    if (m_skipFallback <= 0)
        return false;
    --m_skipFallback;
    return true;
}

void RTFReader::textByte(char byte)
{
    // Bytes count against a fallback first, in every destination.
    if (skipsFallback())
        return;
    switch (m_state.destination) {
    case Destination::Skip:
        return;
    case Destination::FontTable:
        // Name bytes are kept raw and decoded later with the entry's code page, which may be set
        // after some of the name.
        if (byte == ';')
            commitFont();
        else
            m_fontNameBytes += byte;
        return;
    case Destination::ColourTable:
        if (byte == ';')
            commitColour();
        return;
    case Destination::Text:
        break;
    }
    // A NUL byte, for example from \'00, is dropped.
    if (byte == '\0')
        return;
    // A change of character state closes the current run before this byte starts the next.
    if (!(m_state.chars == m_pendingState))
        flushText();
    m_pendingState = m_state.chars;
    // Bytes are collected undecoded, so a multibyte sequence written as separate \'hh escapes
    // decodes as one in flushBytes.
    m_pendingBytes += byte;
}

void RTFReader::textUnit(char16_t unit)
{
    // A NUL is no character of any text the editor holds.
    if (m_state.destination != Destination::Text || unit == 0)
        return;
    if (!(m_state.chars == m_pendingState))
        flushText();
    // Pending bytes are decoded before the unit is appended, so the text keeps its order.
    flushBytes();
    m_pendingState = m_state.chars;
    m_pendingText += QChar(unit);
}

void RTFReader::paragraphBreak()
{
    if (m_state.destination != Destination::Text)
        return;
    // The '\n' goes through textUnit, so it joins the current run with the current style.
    textUnit(u'\n');
    m_alignments.append(m_state.alignment);
}

void RTFReader::flushFontNameBytes()
{
    const int codePage = m_fontCodePage ? m_fontCodePage : m_documentCodePage;
    m_fontName += encodingFor(codePage).decodeLenient(m_fontNameBytes);
    m_fontNameBytes.clear();
}

void RTFReader::fontNameUnit(char16_t unit)
{
    // Bytes gathered so far are decoded first, so the unit lands after them.
    flushFontNameBytes();
    m_fontName += QChar(unit);
}

void RTFReader::commitFont()
{
    flushFontNameBytes();
    // An entry is stored when it has a name or a code page, or when its number is new. So the
    // empty commit from the brace after "{\f0 Arial;}" keeps "Arial". A later entry with the same
    // number replaces the earlier one.
    if (!m_fontName.isEmpty() || m_fontCodePage != 0 || !m_fonts.contains(m_fontNumber)) {
        // Trimmed once the NULs are gone, so no blank they hid survives
        // at either end.
        m_fontName.remove(QChar(0));
        m_fonts.insert(m_fontNumber, Font{replacingLoneSurrogates(std::move(m_fontName)).trimmed(), m_fontCodePage});
    }
    m_fontName.clear();
    m_fontCodePage = 0;
}

void RTFReader::commitColour()
{
    if (m_red < 0 && m_green < 0 && m_blue < 0)
        m_colours.append(std::nullopt); // the automatic colour
    else
        m_colours.append(qRgb(std::max(m_red, 0), std::max(m_green, 0), std::max(m_blue, 0)));
    m_red = m_green = m_blue = -1;
}

void RTFReader::flushBytes()
{
    if (m_pendingBytes.isEmpty())
        return;
    // The run's font decides the code page; a font with no code page of its own, or an unknown
    // font, uses the document's.
    m_pendingText += encodingFor(codePageOf(m_pendingState.font)).decodeLenient(m_pendingBytes);
    m_pendingBytes.clear();
}

void RTFReader::flushText()
{
    flushBytes();
    if (!m_pendingText.isEmpty())
        m_body.append(replacingLoneSurrogates(std::move(m_pendingText)), styleOf(m_pendingState));
    m_pendingText.clear();
}

StyleRun RTFReader::styleOf(const CharState &chars) const
{
    StyleRun style;
    // An unknown font number gives an empty name.
    style.Font = m_fonts.value(chars.font).name;
    // For example, the default 24 half-points give 12.0.
    style.Size = float(chars.halfPoints) / 2.0f;
    // An index past the table, or an automatic-colour entry, leaves TextColor at StyleRun's
    // default.
    if (chars.colour < m_colours.size()) {
        if (const std::optional<QRgb> rgb = m_colours.at(chars.colour))
            style.TextColor = QColor(*rgb);
    }
    style.Bold = chars.bold;
    style.Italic = chars.italic;
    style.Underline = chars.underline;
    return style;
}

int RTFReader::codePageOf(int font) const
{
    const auto found = m_fonts.constFind(font);
    if (found != m_fonts.constEnd() && found->codePage != 0)
        return found->codePage;
    return m_documentCodePage;
}

TextEncoding RTFReader::encodingFor(int codePage)
{
    // Encodings are cached by the requested number, fallbacks included, so each code page is
    // resolved once.
    const auto found = m_encodings.constFind(codePage);
    if (found != m_encodings.constEnd())
        return found.value();
    TextEncoding encoding;
    if (codePage == 65001)
        encoding = TextEncoding::utf8();
    else if (codePage == 10000)
        encoding = TextEncoding::fromName(QStringLiteral("macintosh"));
    else if (codePage > 0) {
        const QString number = QString::number(codePage);
        // The names are tried in order until one converts; 1251, for example, tries "windows-1251"
        // first.
        for (const QString &prefix : {QStringLiteral("windows-"), QStringLiteral("cp"), QStringLiteral("ibm-")}) {
            encoding = TextEncoding::fromName(prefix + number);
            if (encoding.canConvert())
                break;
        }
    }
    // A code page this system cannot convert reads as Windows Latin 1, which
    // gives every byte a character.
    if (!encoding.canConvert())
        encoding = TextEncoding::fromName(QStringLiteral("windows-1252"));
    m_encodings.insert(codePage, encoding);
    return encoding;
}
