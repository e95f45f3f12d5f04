#pragma once

#include <QString>

#include <optional>
#include <utility>

class QWidget;

// The export's file dialog: a filter of "description|pattern" entries,
// numbered from 1, and the file name and entry chosen in its last run.
namespace dialogs {

class SaveDialog {
public:
    QString fileName;
    QString filter;
    int filterIndex = 1;

    // Shows the dialog; true, with fileName and filterIndex set, unless cancelled.
    bool execute(QWidget* parent);

    // For tests: the next run shows nothing and answers with the file name
    // and entry given, or as if cancelled when given nothing.
    static void answerNext(std::optional<std::pair<QString, int>> answer);

private:
    static inline std::optional<std::optional<std::pair<QString, int>>> s_nextAnswer;
};

}  // namespace dialogs
