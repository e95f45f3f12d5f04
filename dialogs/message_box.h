#pragma once

#include <QMessageBox>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace dialogs {

// Every message box of the program goes through here, so that tests can
// answer them without a modal window racing a timer.
class MessageBox {
public:
    // captions: the buttons' own words, where the standard ones would not say what they do.
    static QMessageBox::StandardButton show(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                            const QString& text, QMessageBox::StandardButtons buttons,
                                            const std::map<QMessageBox::StandardButton, QString>& captions = {});

    // For tests: from now on boxes are not shown but answered with answer,
    // and each is recorded.
    struct Shown {
        QMessageBox::Icon icon;
        QString caption;
        QString text;
    };
    static void answerWith(QMessageBox::StandardButton answer);
    static std::vector<Shown> takeShown();

private:
    static inline std::optional<QMessageBox::StandardButton> s_answer;
    static inline std::vector<Shown> s_shown;
};

}  // namespace dialogs
