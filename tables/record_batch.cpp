#include "tables/record_batch.h"

#include "tables/cp950.h"

namespace tables {

RecordBatch::Part::Part(RecordBatch& batch, int first, int end)
    : m_batch(batch), m_first(first), m_end(end), m_pools(batch.m_table.fieldCount()),
      m_lastDates(batch.m_table.fieldCount())
{
}

void RecordBatch::Part::startRecord()
{
    m_row = m_batch.m_firstRow + static_cast<std::size_t>(m_first + m_finished);
    for (int field = 0; field < m_batch.m_table.fieldCount(); ++field)
        m_batch.column(field).setNull(m_row);
}

void RecordBatch::Part::setText(int field, std::string_view text)
{
    const Field& definition = m_batch.m_table.field(field);
    if (text.empty() || definition.calculated)
        return;
    Column& column = m_batch.column(field);
    if (definition.kind == FieldKind::Text) {
        column.setTextId(m_row, m_pools[field].intern(cutToWidth(text, definition.width)));
        return;
    }
    if (definition.kind != FieldKind::Date) {
        column.setNumber(m_row, numberFromText(definition, text, m_batch.m_table.settings()));
        return;
    }
    LastDate& last = m_lastDates[field];
    if (text != last.text) {
        last.value = numberFromText(definition, text, m_batch.m_table.settings());
        last.text = text;
    }
    column.setNumber(m_row, last.value);
}

RecordBatch::RecordBatch(Table& table, int count)
    : m_table(table), m_firstRow(static_cast<std::size_t>(table.recordCount())), m_count(count)
{
    m_table.requireOpen();
    m_table.checkBrowseMode();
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

void RecordBatch::keepPart(const Part& part, std::size_t row)
{
    const std::size_t first = m_firstRow + static_cast<std::size_t>(part.m_first);
    const std::size_t end = first + static_cast<std::size_t>(part.m_finished);
    for (int field = 0; field < m_table.fieldCount(); ++field) {
        if (column(field).isText())
            column(field).adoptTextIds(first, end, part.m_pools[field]);
        column(field).moveRows(first, end, row);
    }
}

void RecordBatch::keep(const std::vector<Part>& parts)
{
    std::size_t end = m_firstRow;
    for (const Part& part : parts) {
        keepPart(part, end);
        end += static_cast<std::size_t>(part.m_finished);
    }
    for (Column& column : m_table.m_columns)
        column.resize(end);
    Column& recIds = column(Table::recIdField);
    for (std::size_t row = m_firstRow; row < end; ++row)
        recIds.setNumber(row, ++m_table.m_recIdCounter);
    if (end > m_firstRow)
        m_table.m_current = static_cast<int>(end) - 1;
    ++m_table.m_changeCount;
    m_kept = true;
}

}  // namespace tables
