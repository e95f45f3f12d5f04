/*
 * Runs a save file dialog over the description entries of the filter, or, when answerNext has
 * queued an answer, uses that answer up without showing anything. The chosen file and entry are
 * written back to fileName and filterIndex, counted from 1.
 */
#include "dialogs/save_dialog.h"

#include <QFileDialog>

namespace dialogs {

namespace {

// "HTML files (*.htm)|*.htm|..." as the dialog's name filters.
QStringList nameFilters(const QString& filter)
{
    const QStringList parts = filter.split('|');
    QStringList filters;
    // Takes every other part, starting at the first, as a description; a trailing description
    // without a pattern is dropped, so "A|*.a|B" gives only "A".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append(parts[i]);
    return filters;
}

}  // namespace

bool SaveDialog::execute(QWidget* parent)
{
    if (s_nextAnswer) {
        // The queued answer is cleared first, so it serves exactly one run; an empty inner
        // optional means cancelled.
        const auto answer = *std::exchange(s_nextAnswer, std::nullopt);
        if (answer)
            std::tie(fileName, filterIndex) = *answer;
        return answer.has_value();
    }
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = nameFilters(filter);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(filterIndex - 1));
    dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().front();
    filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

void SaveDialog::answerNext(std::optional<std::pair<QString, int>> answer)
{
    s_nextAnswer = std::move(answer);
}

}  // namespace dialogs
