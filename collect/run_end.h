#pragma once

#include <QString>
#include <QStringList>

namespace collect {

// How a run tells its end: why it stopped, if it stopped, then each thing
// that failed, one line each under their count. Empty for a run that
// stopped for nothing and lost nothing.
inline QString runEndText(const QString& stopReason, const QStringList& failures)
{
    QStringList lines;
    if (!stopReason.isEmpty())
        lines.push_back(stopReason);
    if (!failures.isEmpty())
        lines.push_back(QStringLiteral("有 %1 項未能取得或讀取：").arg(failures.size()));
    lines.append(failures);
    return lines.join(u'\n');
}

}  // namespace collect
