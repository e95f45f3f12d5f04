/*
 * Gives exporter tests an ExportRows built by hand. The constructor takes the columns, then group
 * and record calls append rows in grid order and return the object for chaining. Group rows carry
 * a text and a level, and records carry one Cell per column with a text and an optional number.
 * Lookups go through at(), so a row or column out of range throws std::out_of_range, and so does
 * asking a group row for a cell.
 */
#pragma once

#include "exporters/export_rows.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The grid's rows as a plain list: columns, then group rows and records
// added in grid order. Texts are code page 950, as the grid gives them.
class FakeExportRows : public exporters::ExportRows {
public:
    struct Cell {
        std::string text;
        std::optional<double> number = std::nullopt;
    };

    FakeExportRows(std::initializer_list<Column> columns) : m_columns(columns) {}

    FakeExportRows& group(std::string text, int level = 0)
    {
        m_rows.push_back({true, level, std::move(text), {}});
        return *this;
    }

    FakeExportRows& record(std::vector<Cell> cells)
    {
        m_rows.push_back({false, 0, {}, std::move(cells)});
        return *this;
    }

    const std::vector<Column>& columns() const override { return m_columns; }
    std::size_t rowCount() const override { return m_rows.size(); }
    bool isGroup(std::size_t row) const override { return m_rows.at(row).isGroup; }
    int groupLevel(std::size_t row) const override { return m_rows.at(row).level; }
    // A record row answers with an empty group text and level 0.
    std::string groupText(std::size_t row) const override { return m_rows.at(row).groupText; }
    std::string cellText(std::size_t row, int column) const override { return cell(row, column).text; }
    std::optional<double> cellNumber(std::size_t row, int column) const override { return cell(row, column).number; }

private:
    struct Row {
        bool isGroup;
        int level;
        std::string groupText;
        std::vector<Cell> cells;
    };

    const Cell& cell(std::size_t row, int column) const { return m_rows.at(row).cells.at(column); }

    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
};
