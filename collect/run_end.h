#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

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

// A stretch of time as a person reads it: "40 秒", "19 分鐘", "3 小時 5 分".
inline QString durationText(std::chrono::seconds time)
{
    const auto seconds = time.count();
    if (seconds < 60)
        return QStringLiteral("%1 秒").arg(seconds);
    const auto minutes = (seconds + 59) / 60;
    return minutes < 60 ? QStringLiteral("%1 分鐘").arg(minutes)
                        : QStringLiteral("%1 小時 %2 分").arg(minutes / 60).arg(minutes % 60);
}

}  // namespace collect
