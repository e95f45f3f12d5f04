#pragma once

#include <optional>
#include <string>
#include <vector>

namespace exporters {

// The grid's rows as the exporters write them: the visible columns in
// display order, then group rows and record rows in grid order, collapsed
// groups included. Every text is code page 950.
class ExportRows {
public:
    struct Column {
        std::string caption;
        std::string numberFormat;  // "#,##0", "0.00" for a number column; "" for a text column
    };

    virtual ~ExportRows() = default;

    virtual const std::vector<Column>& columns() const = 0;
    virtual std::size_t rowCount() const = 0;

    // A group row shows one text, such as "交易日期 : 2008/1/9 ", at its
    // grouping depth (0 for the outermost group).
    virtual bool isGroup(std::size_t row) const = 0;
    virtual int groupLevel(std::size_t row) const = 0;
    virtual std::string groupText(std::size_t row) const = 0;

    // A record row's cell: the display text as the grid shows it, and for a
    // number column the number itself, empty when the field is.
    virtual std::string cellText(std::size_t row, int column) const = 0;
    virtual std::optional<double> cellNumber(std::size_t row, int column) const = 0;
};

}  // namespace exporters
