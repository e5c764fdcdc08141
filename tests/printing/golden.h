#pragma once

#include "printing/sliptext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtTest>
#include <vector>

// Golden slip comparison. On a mismatch the actual bytes go to <test binary dir>/<name>.fail
// (read it with the slipview tool) and the two slips are printed as a line diff of their text
// form; when the texts agree, the first differing byte is shown instead.
namespace golden {

inline QString failPath(const QString& name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(name + QStringLiteral(".fail"));
}

// "-" lines are expected only, "+" lines actual only, from a longest common subsequence.
inline QStringList lineDiff(const QStringList& want, const QStringList& got) {
    const qsizetype n = want.size();
    const qsizetype m = got.size();
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            common[i][j] = want[i] == got[j] ? common[i + 1][j + 1] + 1
                                             : std::max(common[i + 1][j], common[i][j + 1]);
    QStringList out;
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && want[i] == got[j]) {
            out << QStringLiteral("  ") + want[i++];
            ++j;
        } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
            out << QStringLiteral("- ") + want[i++];
        } else {
            out << QStringLiteral("+ ") + got[j++];
        }
    }
    return out;
}

inline QString firstByteDifference(const QByteArray& want, const QByteArray& got) {
    qsizetype at = 0;
    while (at < want.size() && at < got.size() && want[at] == got[at])
        ++at;
    return QStringLiteral("first difference at byte %1: expected %2, got %3 (sizes %4 and %5)")
        .arg(at)
        .arg(QString::fromLatin1(want.mid(at, 16).toHex(' ')),
             QString::fromLatin1(got.mid(at, 16).toHex(' ')))
        .arg(want.size())
        .arg(got.size());
}

inline bool sameSlip(const QByteArray& got, const QByteArray& want, const QString& name) {
    QFile fail(failPath(name));
    if (got == want) {
        fail.remove();
        return true;
    }
    if (fail.open(QIODevice::WriteOnly))
        fail.write(got);
    const QStringList wantText = slipText(want);
    const QStringList gotText = slipText(got);
    qWarning().noquote() << "Slip" << name << "differs; actual bytes in" << fail.fileName();
    if (wantText != gotText)
        qWarning().noquote() << "(- expected, + actual)\n" +
                                    lineDiff(wantText, gotText).join(QLatin1Char('\n'));
    else
        qWarning().noquote() << firstByteDifference(want, got);
    return false;
}

} // namespace golden
