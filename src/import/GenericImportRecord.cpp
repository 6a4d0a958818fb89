// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/GenericImportRecord.h"

#include "core/TextPool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

// A row is its fields one after the other, each the number of its bytes
// plus 1 (7 bits a byte, the lowest first, the top bit set on all but the
// last byte) and then its bytes, and a zero byte after the last field. A
// length's first byte is never zero, so the zero ends the row.

namespace {

// The first block is small, for the few rows of a text typed or a small
// file; each next one is as large as all before it, up to kLargestBlock.
// The large blocks are mapped: each goes back to the system as soon as
// the import is past it, which the allocator would not promise.
constexpr std::size_t kFirstBlock = 4096;
constexpr std::size_t kLargestBlock = 4 * 1024 * 1024;
// The most bytes a length takes.
constexpr std::size_t kLengthBytes = 10;

unsigned char *writeLength(unsigned char *at, std::size_t value)
{
    while (value >= 0x80) {
        *at++ = static_cast<unsigned char>(value | 0x80);
        value >>= 7;
    }
    *at++ = static_cast<unsigned char>(value);
    return at;
}

unsigned char *allocateBlock(std::size_t capacity, bool mapped)
{
    if (!mapped)
        return static_cast<unsigned char *>(std::malloc(capacity));
    void *bytes = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return bytes == MAP_FAILED ? nullptr : static_cast<unsigned char *>(bytes);
}

void freeBlock(unsigned char *bytes, std::size_t capacity, bool mapped)
{
    if (mapped)
        munmap(bytes, capacity);
    else
        std::free(bytes);
}

} // namespace

void GenericImportRecords::Row::const_iterator::read()
{
    if (atEnd())
        return;
    std::size_t value = 0;
    int shift = 0;
    const unsigned char *p = m_at;
    for (;;) {
        const unsigned char byte = *p++;
        value |= std::size_t(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            break;
        shift += 7;
    }
    m_header = p - m_at;
    m_length = qsizetype(value - 1);
}

qsizetype GenericImportRecords::Row::size() const
{
    qsizetype count = 0;
    for (auto it = begin(); it != end(); ++it)
        ++count;
    return count;
}

QStringList GenericImportRecords::Row::texts() const
{
    QStringList texts;
    texts.reserve(size());
    for (const QByteArrayView field : *this)
        texts.append(TextPool::utf8(field.data(), field.size()));
    return texts;
}

GenericImportRecords::Data::Data(const Data &other)
    : rows(other.rows)
    , firstHeldBlock(other.firstHeldBlock)
    , building(other.building)
    , rowStart(other.rowStart)
    , totalBytes(other.totalBytes)
{
    blocks.reserve(other.blocks.size());
    for (const Block &block : other.blocks) {
        Block copy;
        if (block.bytes) {
            copy.capacity = block.capacity;
            copy.used = block.used;
            copy.mapped = block.mapped;
            copy.bytes = allocateBlock(block.capacity, block.mapped);
            if (!copy.bytes) {
                for (Block &made : blocks)
                    freeBlock(made.bytes, made.capacity, made.mapped);
                throw std::bad_alloc();
            }
            std::memcpy(copy.bytes, block.bytes, block.used);
        }
        blocks.push_back(copy);
    }
}

GenericImportRecords::Data::~Data()
{
    for (Block &block : blocks)
        freeBlock(block.bytes, block.capacity, block.mapped);
}

qsizetype GenericImportRecords::size() const
{
    return m_data ? qsizetype(m_data->rows.size()) : 0;
}

GenericImportRecords::Row GenericImportRecords::row(qsizetype index) const
{
    Q_ASSERT(index >= 0 && index < size());
    const RowStart start = m_data->rows[std::size_t(index)];
    Q_ASSERT(m_data->blocks[start.block].bytes);
    return Row(m_data->blocks[start.block].bytes + start.offset);
}

GenericImportRecords::Data &GenericImportRecords::writable()
{
    if (!m_data)
        m_data = std::make_shared<Data>();
    else if (m_data.use_count() > 1)
        m_data = std::make_shared<Data>(*m_data);
    return *m_data;
}

unsigned char *GenericImportRecords::reserve(Data &data, std::size_t bytes)
{
    if (!data.blocks.empty()) {
        Block &last = data.blocks.back();
        if (last.capacity - last.used >= bytes)
            return last.bytes + last.used;
    }
    // The row being built moves along with what it needs.
    const std::size_t carried = data.building && !data.blocks.empty() ? data.blocks.back().used - data.rowStart : 0;
    const std::size_t needed = carried + bytes;
    Block block;
    block.capacity = std::max(needed, std::min(kLargestBlock, std::max(kFirstBlock, data.totalBytes)));
    block.mapped = block.capacity >= kLargestBlock;
    block.bytes = allocateBlock(block.capacity, block.mapped);
    if (!block.bytes)
        throw std::bad_alloc();
    if (carried > 0) {
        Block &last = data.blocks.back();
        std::memcpy(block.bytes, last.bytes + data.rowStart, carried);
        last.used = data.rowStart;
    }
    block.used = carried;
    data.rowStart = 0;
    data.totalBytes += block.capacity;
    data.blocks.push_back(block);
    return block.bytes + block.used;
}

void GenericImportRecords::beginRow()
{
    Data &data = writable();
    Q_ASSERT(!data.building);
    data.building = true;
    data.rowStart = data.blocks.empty() ? 0 : data.blocks.back().used;
}

void GenericImportRecords::appendField(const char *utf8, qsizetype length)
{
    Data &data = *m_data;
    Q_ASSERT(data.building);
    // The row's end byte is kept room for with every field.
    unsigned char *at = reserve(data, kLengthBytes + std::size_t(length) + 1);
    at = writeLength(at, std::size_t(length) + 1);
    if (length > 0)
        std::memcpy(at, utf8, std::size_t(length));
    Block &last = data.blocks.back();
    last.used = std::size_t(at + length - last.bytes);
}

void GenericImportRecords::endRow()
{
    Data &data = *m_data;
    Q_ASSERT(data.building);
    unsigned char *at = reserve(data, 1);
    *at = 0;
    Block &last = data.blocks.back();
    ++last.used;
    data.rows.push_back({quint32(data.blocks.size() - 1), quint32(data.rowStart)});
    data.building = false;
}

void GenericImportRecords::abandonRow()
{
    Data &data = *m_data;
    Q_ASSERT(data.building);
    if (!data.blocks.empty())
        data.blocks.back().used = data.rowStart;
    data.building = false;
}

void GenericImportRecords::removeFirst()
{
    Q_ASSERT(!isEmpty());
    Data &data = writable();
    data.rows.erase(data.rows.begin());
}

void GenericImportRecords::append(const GenericImportRecord &record)
{
    beginRow();
    for (const QString &field : record.xFields) {
        const QByteArray utf8 = field.toUtf8();
        appendField(utf8.constData(), utf8.size());
    }
    endRow();
}

void GenericImportRecords::releaseBefore(qsizetype index)
{
    if (!m_data || !isDetached() || index <= 0)
        return;
    Data &data = *m_data;
    const std::size_t until = index < size() ? data.rows[std::size_t(index)].block : data.blocks.size();
    for (; data.firstHeldBlock < until; ++data.firstHeldBlock) {
        Block &block = data.blocks[data.firstHeldBlock];
        freeBlock(block.bytes, block.capacity, block.mapped);
        block = Block();
    }
}
