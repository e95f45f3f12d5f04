/*
 * Shows a modal message box, or, once answerWith has set an answer, records the box's icon,
 * caption and text in s_shown and returns that answer without showing anything; takeShown hands
 * over the record.
 */
#include "dialogs/message_box.h"

#include <QPushButton>

namespace dialogs {

QMessageBox::StandardButton MessageBox::show(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                             const QString& text, QMessageBox::StandardButtons buttons,
                                             const std::map<QMessageBox::StandardButton, QString>& captions)
{
    if (s_answer) {
        s_shown.push_back({icon, caption, text});
        return *s_answer;
    }
    QMessageBox box(icon, caption, text, buttons, parent);
    for (const auto& [button, words] : captions)
        box.button(button)->setText(words);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void MessageBox::answerWith(QMessageBox::StandardButton answer)
{
    s_answer = answer;
}

std::vector<MessageBox::Shown> MessageBox::takeShown()
{
    // Leaves s_shown empty, so each call returns only the boxes recorded since the previous one.
    return std::exchange(s_shown, {});
}

}  // namespace dialogs
