// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QStringList>

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

// One row of a loaded file: its field texts by column index from 0, in file
// order, exactly as read.
struct GenericImportRecord
{
    QStringList xFields;
};

// Every row of a loaded file, in file order.
//
// A file of a million rows is kept as its field texts in UTF-8, back to
// back in a few large blocks, not as a million lists of strings: it takes
// little more memory than the file and a few allocations in all. A row is
// made into texts when it is read: at() for one row (the record browser),
// or a row's fields by position for the import worker, which makes them
// into the record's texts directly.
//
// A value type: copies share the blocks until one of them is changed.
class GenericImportRecords
{
public:
    // The fields of one row as UTF-8, valid while the rows are neither
    // changed nor let go of.
    class Row
    {
    public:
        // Walks the fields in order.
        class const_iterator
        {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = QByteArrayView;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = QByteArrayView;

            const_iterator() = default;
            QByteArrayView operator*() const
            {
                return QByteArrayView(reinterpret_cast<const char *>(m_at + m_header), m_length);
            }
            const_iterator &operator++()
            {
                m_at += m_header + m_length;
                read();
                return *this;
            }
            const_iterator operator++(int)
            {
                const_iterator before = *this;
                ++*this;
                return before;
            }
            bool operator==(const const_iterator &other) const
            {
                return m_at == other.m_at || (atEnd() && other.atEnd());
            }

        private:
            friend class Row;
            explicit const_iterator(const unsigned char *at) : m_at(at) { read(); }
            // A row ends in a zero byte; the default iterator is the end.
            bool atEnd() const { return !m_at || *m_at == 0; }
            void read();
            const unsigned char *m_at = nullptr;
            qsizetype m_header = 0;
            qsizetype m_length = 0;
        };

        const_iterator begin() const { return const_iterator(m_bytes); }
        const_iterator end() const { return const_iterator(); }
        qsizetype size() const;
        // The row as texts.
        QStringList texts() const;

    private:
        friend class GenericImportRecords;
        explicit Row(const unsigned char *bytes) : m_bytes(bytes) {}
        const unsigned char *m_bytes;
    };

    // Walks the rows in order, each as a record of texts.
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = GenericImportRecord;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = GenericImportRecord;

        const_iterator() = default;
        GenericImportRecord operator*() const { return m_rows->at(m_index); }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const const_iterator &other) const { return m_index == other.m_index; }

    private:
        friend class GenericImportRecords;
        const_iterator(const GenericImportRecords *rows, qsizetype index) : m_rows(rows), m_index(index) {}
        const GenericImportRecords *m_rows = nullptr;
        qsizetype m_index = 0;
    };

    GenericImportRecords() = default;

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    // Row index as texts; index must be below size().
    GenericImportRecord at(qsizetype index) const { return {row(index).texts()}; }
    GenericImportRecord first() const { return at(0); }
    Row row(qsizetype index) const;
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    void append(const GenericImportRecord &record);
    // A row built field by field (UTF-8), as a reader finds them.
    void beginRow();
    void appendField(const char *utf8, qsizetype length);
    void endRow();
    // Leaves out the row being built.
    void abandonRow();
    // Takes out the first row (a heading row).
    void removeFirst();

    // Whether no other copy shares the rows.
    bool isDetached() const { return !m_data || m_data.use_count() == 1; }
    // Lets go of the memory of rows before index, which must not be read
    // again, as far as whole blocks of them go. Only when no other copy
    // shares the rows; otherwise nothing happens.
    void releaseBefore(qsizetype index);

private:
    struct Block
    {
        unsigned char *bytes = nullptr;
        std::size_t capacity = 0;
        std::size_t used = 0;
        bool mapped = false;
    };
    struct RowStart
    {
        quint32 block;
        quint32 offset;
    };
    struct Data
    {
        Data() = default;
        Data(const Data &other);
        Data &operator=(const Data &) = delete;
        ~Data();
        std::vector<Block> blocks;
        std::vector<RowStart> rows;
        // Blocks before this one have been let go of.
        std::size_t firstHeldBlock = 0;
        // The row being built: its start in the last block.
        bool building = false;
        std::size_t rowStart = 0;
        std::size_t totalBytes = 0;
    };

    Data &writable();
    // Room for bytes more in the last block, the row being built moved
    // along to a new block when it lacks the room.
    unsigned char *reserve(Data &data, std::size_t bytes);

    std::shared_ptr<Data> m_data;
};
