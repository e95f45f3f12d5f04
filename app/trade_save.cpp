/*
 * Saves the trade store, first asking how to save when the file changed behind the table since it
 * was last read or written. The answer picks merge or overwrite, or cancels the save; with no such
 * change the save goes ahead as a merge, unasked.
 */
#include "app/trade_save.h"

#include "dialogs/message_box.h"

#include <QCoreApplication>

void saveTradeTable(QWidget* parent, tables::TradeStore& store)
{
    using SaveMode = tables::TradeStore::SaveMode;
    // Without the question the save merges all the same, should a job save just before it.
    SaveMode mode = SaveMode::Merge;
    if (store.changedBehind()) {
        const auto answer = dialogs::MessageBox::show(
            parent, QMessageBox::Question, QCoreApplication::applicationName(),
            "「Trade」在本視窗上次開啟或存檔後，已被其他程式變更。\n\n"
            "合併後存檔：保留檔案中本表格沒有的資料，本表格的資料與刪除優先。\n"
            "覆蓋：以本表格取代檔案，檔案中本表格沒有的資料將會遺失。",
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
            {{QMessageBox::Save, "合併後存檔"}, {QMessageBox::Discard, "覆蓋"}, {QMessageBox::Cancel, "取消"}});
        // Cancel returns before store.save, so neither the file nor the table is touched.
        if (answer == QMessageBox::Cancel)
            return;
        // Only the Discard button, labelled as the overwrite, picks Overwrite; any other answer
        // that gets this far keeps Merge.
        mode = answer == QMessageBox::Discard ? SaveMode::Overwrite : SaveMode::Merge;
    }
    store.save(mode);
}
