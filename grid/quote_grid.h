#pragma once

#include "grid/db_grid.h"

namespace grid {

// The quote grid dxDBGrid1 over the trade table: four bands, the fourteen
// visible columns from StockID to PER, grouped by trade date, with the
// record count and the three volume sums in the footer.
DBGrid* makeQuoteGrid(tables::Table& trades, QWidget* parent);

}  // namespace grid
