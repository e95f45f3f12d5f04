#pragma once

#include <QFrame>
#include <QString>

#include <functional>
#include <vector>

class QLineEdit;
class QListWidget;

namespace chart {

// A security the search offers: collected ones come first.
struct CodeCandidate {
    QString code;
    QString name;
    bool collected = false;
};

// Finding a code by typing, over the chart: the first key opens it, the
// list narrows with each key (codes that begin with what is typed, names
// that hold it), ↑ and ↓ choose, Enter opens, Esc leaves.
class CodeSearch : public QFrame {
    Q_OBJECT

public:
    static constexpr int shownMatches = 8;

    using Finder = std::function<std::vector<CodeCandidate>(const QString& typed)>;
    CodeSearch(Finder finder, QWidget* parent);

    // Opens with the key typed so far.
    void start(const QString& typed);
    QListWidget* list() const { return m_list; }
    QLineEdit* field() const { return m_field; }

signals:
    void chosen(const QString& code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void choose();
    void leave();

    Finder m_finder;
    QLineEdit* m_field;
    QListWidget* m_list;
};

}  // namespace chart
