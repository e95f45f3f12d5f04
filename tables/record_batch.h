#pragma once

#include "tables/cp950.h"
#include "tables/number_text.h"
#include "tables/table.h"

#include <string>
#include <string_view>
#include <vector>

namespace tables {

// Adds many records to a table at once, straight into its columns, for
// reading a whole file: none of the per-record editing, and no
// notifications. The new records are filled by parts that can work on
// separate threads, each keeping the records it finishes and dropping those
// it does not; keep() then closes the gaps. A batch that is never kept
// leaves the table as it found it.
class RecordBatch {
public:
    // One run of the batch's records, filled a record at a time with the
    // table's own conversions. Each part keeps the texts it meets to itself
    // until the batch is kept, and its own cache line, so parts share
    // nothing while they fill.
    class alignas(64) Part {
    public:
        // Its lines' values go, in order, to the fields slots names; -1 for
        // a value that goes to none.
        Part(RecordBatch& batch, int first, int end, const std::vector<int>& slots);
        int first() const { return m_first; }
        int end() const { return m_end; }
        std::size_t slotCount() const { return m_slots.size(); }

        // Starts the part's next record; a record started again before it
        // is finished is dropped.
        void startRecord();
        // As Table::setText, for the record started last; says whether the
        // text is code page 950, looking at each distinct text once. The
        // text must be followed by plainDecimalPadding bytes that are ours
        // to read, as a value in a file's block is.
        bool setText(int field, std::string_view text);
        // The same for the value in slot of a line. Inline for the number a
        // field keeps as a number, as a file gives ten a record: a call
        // each would cost more than reading most of them.
        bool setSlotText(std::size_t slot, std::string_view text)
        {
            const Slot& target = m_slots[slot];
            if (target.numbers && !text.empty()) {
                if (const auto plain = readPaddedPlainDecimal(text, m_decimalSeparator)) {
                    m_givenFields |= std::uint64_t{1} << target.field;
                    setNumber(*target.numbers, target.field, *plain);
                    return true;
                }
            }
            return target.field >= 0 ? setText(target.field, text) : isCp950Text(text);
        }
        // The fields the record was given no text for are left empty.
        void finishRecord();

    private:
        friend class RecordBatch;
        // What a field's texts go to, found once for the part rather than
        // once a value.
        struct Target {
            FieldKind kind;
            bool calculated;
            std::size_t width;
            Column* column;
        };
        struct Slot {
            int field;        // -1 for none
            Column* numbers;  // of a stored number field, read inline; else none
        };
        struct LastDate {
            std::string text;
            double value = 0;
            bool cp950 = true;
        };
        // A number its column's present form cannot hold: the column
        // changes form only once the parts are done.
        struct Misfit {
            std::size_t row;
            int field;
            double number;
        };

        bool setTextValue(int field, std::string_view text, std::size_t width);
        bool setDate(int field, std::string_view text);
        // A double, or a PlainDecimal as a file gives it.
        template <typename Number>
        void setNumber(Column& column, int field, Number number)
        {
            if (!column.trySetNumber(m_row, number))
                m_misfits.push_back({m_row, field, valueOf(number)});
        }
        static double valueOf(double number) { return number; }
        static double valueOf(PlainDecimal number) { return number.value(); }

        RecordBatch& m_batch;
        int m_first;
        int m_end;
        int m_finished = 0;
        std::size_t m_row = 0;              // in the table
        std::uint64_t m_givenFields = 0;    // of the record started last, a bit a field
        std::vector<Target> m_targets;      // per field
        std::vector<Slot> m_slots;
        char m_decimalSeparator;
        std::vector<StringPool> m_pools;   // per text field
        std::vector<std::vector<bool>> m_poolTextIsCp950;  // per text field, by id
        std::vector<LastDate> m_lastDates;  // per date field: a file's records come date by date
        std::vector<Misfit> m_misfits;      // in row order
    };

    // Adds count records after the last; the table must be open.
    RecordBatch(Table& table, int count);
    ~RecordBatch();
    RecordBatch(const RecordBatch&) = delete;
    RecordBatch& operator=(const RecordBatch&) = delete;

    int count() const { return m_count; }
    // Keeps the records the parts finished, in the parts' order, numbered
    // on from the table's last RecId, the last of them current.
    void keep(const std::vector<Part>& parts);

private:
    Column& column(int field) { return m_table.m_columns[field]; }
    // Takes a part's finished records into the table's texts and moves them
    // to start at row; adds the numbers left to set to misfits.
    void keepPart(const Part& part, std::size_t row, std::vector<Part::Misfit>& misfits);

    Table& m_table;
    std::size_t m_firstRow;
    int m_count;
    bool m_kept = false;
};

}  // namespace tables
