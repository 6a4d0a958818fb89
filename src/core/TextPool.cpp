// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TextPool.h"

#include <QStringDecoder>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

bool startsWithMark(const char *bytes, qsizetype length)
{
    return length >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0;
}

} // namespace

QString TextPool::utf8(const char *bytes, qsizetype length)
{
    // Most values are short and ASCII: widened as Latin-1, which they
    // equal, they skip the UTF-8 decoder's set-up, which costs more than
    // the value itself.
    for (qsizetype i = 0; i < length; ++i) {
        if (quint8(bytes[i]) < 0x80)
            continue;
        // QString::fromUtf8 drops a U+FEFF at the start of what it is
        // given; a value that begins with one holds it as a character (the
        // file's own byte-order mark is gone before any value is cut out).
        if (startsWithMark(bytes, length)) {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless
                                                            | QStringDecoder::Flag::ConvertInitialBom);
            return decoder.decode(QByteArrayView(bytes, length));
        }
        return QString::fromUtf8(bytes, length);
    }
    return QString::fromLatin1(bytes, length);
}

static_assert(TextPool::kMaxPooledBytes == 32, "a key is four words");

TextPool::TextPool(TextPool &&other) noexcept
    : m_decode(other.m_decode)
{
    *this = std::move(other);
}

TextPool &TextPool::operator=(TextPool &&other) noexcept
{
    if (this == &other)
        return *this;
    dropSlots();
    releaseBlock();
    m_decode = other.m_decode;
    m_block = std::exchange(other.m_block, {});
    m_blockUsed = std::exchange(other.m_blockUsed, 0);
    m_blockCredits = std::exchange(other.m_blockCredits, 0);
    m_slots = std::exchange(other.m_slots, {});
    m_mask = std::exchange(other.m_mask, 0);
    m_count = std::exchange(other.m_count, 0);
    m_pooling = std::exchange(other.m_pooling, true);
    m_lookups = std::exchange(other.m_lookups, 0);
    m_hits = std::exchange(other.m_hits, 0);
    return *this;
}

TextPool::~TextPool()
{
    dropSlots();
    releaseBlock();
}

void TextPool::grow()
{
    const size_t size = std::max<size_t>(64, m_slots.size() * 2);
    std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(size));
    m_mask = size - 1;
    for (Slot &slot : old) {
        if (slot.length == 0)
            continue;
        size_t i = slot.key().hash() & m_mask;
        while (m_slots[i].length != 0)
            i = (i + 1) & m_mask;
        Slot &moved = m_slots[i];
        std::copy(std::begin(slot.words), std::end(slot.words), moved.words);
        moved.length = slot.length;
        moved.credits = std::exchange(slot.credits, 0);
        moved.text = std::move(slot.text);
    }
}

void TextPool::dropSlots()
{
    // Each slot's own reference keeps its text's count above zero.
    for (Slot &slot : m_slots) {
        if (slot.credits > 0)
            slot.text.data_ptr().d_ptr()->ref_.fetchAndSubOrdered(std::exchange(slot.credits, 0));
    }
    m_slots = {};
    m_mask = 0;
}

void TextPool::releaseBlock()
{
    // The pool's own reference keeps the count above zero.
    if (m_blockCredits > 0)
        m_block.d_ptr()->ref_.fetchAndSubOrdered(std::exchange(m_blockCredits, 0));
    m_block = {};
    m_blockUsed = 0;
}

namespace {

// Widens ASCII bytes to UTF-16 units; false, with nothing known of out,
// when a byte is not ASCII.
bool widenAscii(const char *bytes, qsizetype length, char16_t *out)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; length - i >= 16; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
        if (_mm_movemask_epi8(chunk))
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 8), _mm_unpackhi_epi8(chunk, zero));
    }
#endif
    for (; i < length; ++i) {
        if (quint8(bytes[i]) >= 0x80)
            return false;
        out[i] = char16_t(quint8(bytes[i]));
    }
    return true;
}

// Decodes UTF-8 made of well-formed sequences of one to three bytes into
// UTF-16 units, as QString::fromUtf8 reads them. The number of units, or
// -1, with nothing known of out, for any other text, which QStringDecoder
// then reads: its set-up for each text cost more than the address it
// decoded.
qsizetype decodeCommonUtf8(const char *bytes, qsizetype length, char16_t *out)
{
    const auto *b = reinterpret_cast<const uchar *>(bytes);
    const uchar *end = b + length;
    char16_t *o = out;
    const auto continuation = [](uchar c) { return (c & 0xC0) == 0x80; };
    while (b < end) {
        const uchar c = *b;
        if (c < 0x80) {
            *o++ = c;
            ++b;
        } else if (c >= 0xC2 && c <= 0xDF) {
            if (end - b < 2 || !continuation(b[1]))
                return -1;
            *o++ = char16_t((c & 0x1F) << 6 | (b[1] & 0x3F));
            b += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (end - b < 3 || !continuation(b[1]) || !continuation(b[2]))
                return -1;
            const char16_t unit = char16_t((c & 0x0F) << 12 | (b[1] & 0x3F) << 6 | (b[2] & 0x3F));
            // Overlong forms and surrogates go the long way.
            if (unit < 0x800 || (unit >= 0xD800 && unit <= 0xDFFF))
                return -1;
            *o++ = unit;
            b += 3;
        } else {
            return -1;
        }
    }
    return o - out;
}

} // namespace

QString TextPool::unshared(const char *bytes, qsizetype length)
{
    // A UTF-8 text never decodes to more UTF-16 units than it has bytes;
    // each text ends in a NUL, as QString's data does.
    const qsizetype room = length + 1;
    if (m_decode != &utf8 || room > kBlockUnits / 16)
        return m_decode(bytes, length);
    if (m_block.constAllocatedCapacity() - m_blockUsed < room || m_blockCredits == 0) {
        releaseBlock();
        auto [header, start] = QTypedArrayData<char16_t>::allocate(kBlockUnits);
        if (!header)
            return m_decode(bytes, length);
        // Holds the block while texts go into it: until then none of
        // them can take it for its own. Every text takes two units at
        // least, so the references taken ahead last for the block.
        m_block = QString::DataPointer(header, start, 0);
        m_blockCredits = qint32(kBlockUnits / 2);
        header->ref_.fetchAndAddOrdered(m_blockCredits);
    }
    char16_t *out = m_block.data() + m_blockUsed;
    qsizetype units = length;
    if (!widenAscii(bytes, length, out)) {
        units = decodeCommonUtf8(bytes, length, out);
        if (units < 0) {
            // A U+FEFF first is a character, as utf8() reads it.
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless
                                                            | QStringDecoder::Flag::ConvertInitialBom);
            units = decoder.appendToBuffer(reinterpret_cast<QChar *>(out), QByteArrayView(bytes, length))
                - reinterpret_cast<QChar *>(out);
        }
    }
    out[units] = u'\0';
    m_blockUsed += units + 1;
    --m_blockCredits;
    return QString(QString::DataPointer(m_block.d_ptr(), out, units));
}

QString TextPool::lookUp(const char *bytes, qsizetype length)
{
    if (length == 0)
        return QString();
    if (length > kMaxPooledBytes || !m_pooling)
        return unshared(bytes, length);
    if (++m_lookups == kTrialLookups && m_hits * 4 < m_lookups) {
        m_pooling = false;
        dropSlots();
        return unshared(bytes, length);
    }
    if (m_slots.empty())
        grow();
    const Key key = keyOf(bytes, length);
    const quint64 hash = key.hash();
    for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
        Slot &slot = m_slots[i];
        if (slot.holds(key)) {
            ++m_hits;
            return share(slot);
        }
        if (slot.length != 0)
            continue;
        if (m_count >= kMaxTexts)
            return unshared(bytes, length);
        // At most half used, so probing stays short.
        if (size_t(m_count + 1) * 2 > m_slots.size()) {
            grow();
            i = hash & m_mask;
            while (m_slots[i].length != 0)
                i = (i + 1) & m_mask;
        }
        Slot &added = m_slots[i];
        std::copy(std::begin(key.words), std::end(key.words), added.words);
        added.length = key.length;
        added.text = m_decode(bytes, length);
        ++m_count;
        return share(added);
    }
}

QString ColumnTextPools::firstText(qsizetype column, const char *bytes, qsizetype length)
{
    if (column >= kColumns)
        return m_decode(bytes, length);
    while (qsizetype(m_pools.size()) <= column)
        m_pools.emplace_back(m_decode);
    return m_pools[size_t(column)].text(bytes, length);
}
