/*
 * A batch grows every column by count rows up front, so each Part writes its own rows in place,
 * and shrinks them back unless keep() ran. A Part fills a record through startRecord, then setText
 * or setSlotText, then finishRecord. Texts go to the part's own pools, dates through a one-entry
 * cache, and numbers their column's present form refuses are held as misfits. keep() then takes
 * each part's finished rows in turn: it re-points their text ids into the column pools, moves the
 * rows down to close the gaps, applies the misfits and numbers the RecIds.
 */
#include "tables/record_batch.h"

#include "tables/cp950.h"
#include "tables/number_text.h"

#include <bit>
#include <stdexcept>

namespace tables {

// Every field's list of text checks starts with one entry, true, so id 0 counts as code page 950
// without being looked at.
RecordBatch::Part::Part(RecordBatch& batch, int first, int end, const std::vector<int>& slots)
    : m_batch(batch), m_first(first), m_end(end), m_decimalSeparator(batch.m_table.settings().decimalSeparator),
      m_pools(batch.m_table.fieldCount()), m_poolTextIsCp950(batch.m_table.fieldCount(), std::vector<bool>{true}),
      m_lastDates(batch.m_table.fieldCount())
{
    for (int field = 0; field < batch.m_table.fieldCount(); ++field) {
        const Field& definition = batch.m_table.field(field);
        m_targets.push_back({definition.kind, definition.calculated, definition.width, &batch.column(field)});
    }
    for (const int field : slots) {
        // Only stored number fields get a numbers column in their slot, so the inline path of
        // setSlotText never meets a text, date or calculated field.
        const bool number = field >= 0 && !m_targets[field].calculated && m_targets[field].kind != FieldKind::Text &&
                            m_targets[field].kind != FieldKind::Date;
        m_slots.push_back({field, number ? m_targets[field].column : nullptr});
    }
}

void RecordBatch::Part::startRecord()
{
    // A row is fixed by position: the part's first plus the records finished so far. Restarting an
    // unfinished record therefore reuses its row, and the misfits that record left at the back are
    // dropped.
    m_row = m_batch.m_firstRow + static_cast<std::size_t>(m_first + m_finished);
    while (!m_misfits.empty() && m_misfits.back().row == m_row)
        m_misfits.pop_back();
    m_givenFields = 0;
}

void RecordBatch::Part::finishRecord()
{
    // The field count runs from 1, as RecId is always there, to 64, as the batch's constructor
    // checks, so the shift stays within 0 to 63; three fields give the mask 0b111.
    const std::uint64_t allFields = ~std::uint64_t{0} >> (64 - m_batch.m_table.fieldCount());
    for (std::uint64_t missing = allFields & ~m_givenFields; missing != 0; missing &= missing - 1)
        m_batch.column(std::countr_zero(missing)).setNull(m_row);
    ++m_finished;
}

bool RecordBatch::Part::setText(int field, std::string_view text)
{
    const Target& target = m_targets[field];
    // The field's bit stays clear, so finishRecord leaves the field empty.
    if (text.empty() || target.calculated)
        return isCp950Text(text);
    m_givenFields |= std::uint64_t{1} << field;
    if (target.kind == FieldKind::Text)
        return setTextValue(field, text, target.width);
    if (target.kind == FieldKind::Date)
        return setDate(field, text);
    // The form every saved number takes, read as the general reading would.
    if (const auto plain = readPaddedPlainDecimal(text, m_decimalSeparator)) {
        setNumber(*target.column, field, *plain);
        return true;
    }
    // Only this general path checks the text for code page 950; a plain decimal above answers true
    // without a check.
    setNumber(*target.column, field, numberFromText(m_batch.m_table.field(field), text, m_batch.m_table.settings()));
    return isCp950Text(text);
}

// A file names the same codes, names and dates again and again, so each
// distinct text is looked at once.
bool RecordBatch::Part::setTextValue(int field, std::string_view text, std::size_t width)
{
    // internPadded may read past the text's end, which the caller's padding covers only if it is
    // at least the pool's.
    static_assert(plainDecimalPadding >= StringPool::padding);
    const std::string_view kept = cutToWidth(text, width);
    const std::uint32_t id = m_pools[field].internPadded(kept);
    m_targets[field].column->setTextId(m_row, id);
    // A cut text is checked each time, as the cache holds only the kept part under its id.
    if (kept.size() != text.size())
        return isCp950Text(text);
    std::vector<bool>& isCp950 = m_poolTextIsCp950[field];
    // An id past the list's end is a text met for the first time; its check is appended, keeping
    // the list indexed by id.
    if (id >= isCp950.size())
        isCp950.push_back(isCp950Text(kept));
    return isCp950[id];
}

bool RecordBatch::Part::setDate(int field, std::string_view text)
{
    LastDate& last = m_lastDates[field];
    // A thousand records of one day convert the date once; the cache belongs to the part, so parts
    // never share it.
    if (text != last.text) {
        last.value = numberFromText(m_batch.m_table.field(field), text, m_batch.m_table.settings());
        last.text = text;
        last.cp950 = isCp950Text(text);
    }
    setNumber(*m_targets[field].column, field, last.value);
    return last.cp950;
}

RecordBatch::RecordBatch(Table& table, int count)
    : m_table(table), m_firstRow(static_cast<std::size_t>(table.recordCount())), m_count(count)
{
    // Each Part marks the given fields in one 64-bit word.
    if (table.fieldCount() > 64)
        throw std::logic_error("a record batch keeps a bit a field");
    m_table.requireOpen();
    m_table.checkBrowseMode();
    // Sized up front, so parts can write their rows at once without a column reallocating.
    for (Column& column : m_table.m_columns)
        column.resize(m_firstRow + static_cast<std::size_t>(count));
}

RecordBatch::~RecordBatch()
{
    if (!m_kept) {
        for (Column& column : m_table.m_columns)
            column.resize(m_firstRow);
    }
}

void RecordBatch::keepPart(const Part& part, std::size_t row, std::vector<Part::Misfit>& misfits)
{
    const std::size_t first = m_firstRow + static_cast<std::size_t>(part.m_first);
    // Only finished records count; a misfit at end belongs to a record started but never finished,
    // and it is skipped below.
    const std::size_t end = first + static_cast<std::size_t>(part.m_finished);
    for (int field = 0; field < m_table.fieldCount(); ++field) {
        if (column(field).isText())
            column(field).adoptTextIds(first, end, part.m_pools[field]);
        column(field).moveRows(first, end, row);
    }
    for (Part::Misfit misfit : part.m_misfits) {
        if (misfit.row < end) {
            // Shifted as far as the part moved: moving from 150 to 140 takes a misfit at 160 to
            // 150.
            misfit.row = misfit.row - first + row;
            misfits.push_back(misfit);
        }
    }
}

void RecordBatch::keep(const std::vector<Part>& parts)
{
    std::size_t end = m_firstRow;
    std::vector<Part::Misfit> misfits;
    for (const Part& part : parts) {
        // From row 100, a part at 0 finishing 40 stays at rows 100 to 139, and a part at 50
        // finishing 45 moves from 150 to 140; end becomes 185.
        keepPart(part, end, misfits);
        end += static_cast<std::size_t>(part.m_finished);
    }
    // Cuts the rows that no part finished.
    for (Column& column : m_table.m_columns)
        column.resize(end);
    // Misfits go in only now, on one thread, once every part's rows are in place, through the
    // column's own setNumber.
    for (const Part::Misfit& misfit : misfits)
        column(misfit.field).setNumber(misfit.row, misfit.number);
    Column& recIds = column(Table::recIdField);
    for (std::size_t row = m_firstRow; row < end; ++row)
        recIds.setNumber(row, ++m_table.m_recIdCounter);
    if (end > m_firstRow)
        m_table.m_current = static_cast<int>(end) - 1;
    ++m_table.m_changeCount;
    m_kept = true;
}

}  // namespace tables
