#pragma once

#include "tests/support/big5.h"
#include "tests/support/fake_export_rows.h"

// Quotes of two trade dates as the grid shows them, with the columns cut to
// a few of each kind: texts, volumes "#,##0", prices "0.00" and the mark.
inline FakeExportRows quoteColumns()
{
    return FakeExportRows({{big5("證券代號"), ""},
                           {big5("證券名稱"), ""},
                           {big5("成交張數"), "#,##0"},
                           {big5("收盤價"), "0.00"},
                           {big5("漲跌"), ""}});
}

inline FakeExportRows twoDateQuotes()
{
    FakeExportRows rows = quoteColumns();
    rows.group(big5("交易日期 : 2008/1/10 "))
        .record({{"2330"}, {big5("台積電")}, {"12,345", 12345}, {"61.50", 61.5}, {big5("▲")}})
        .record({{"2317"}, {big5("鴻海")}, {""}, {""}, {""}})
        .group(big5("交易日期 : 2008/1/9 "))
        .record({{"2330"}, {big5("台積電")}, {"1,234,567", 1234567}, {"60.05", 60.05}, {big5("▼")}});
    return rows;
}
