#pragma once

#include "tables/trade_store.h"

class QWidget;

// 存檔: the trade table into "Trade". When another program saved the file
// since the table last read or wrote it, asks whether to keep what it
// added (合併後存檔, the default), overwrite it (覆蓋) or save nothing (取消).
void saveTradeTable(QWidget* parent, tables::TradeStore& store);
