#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

// Reads written export files back with independent tools: openpyxl for workbooks, poppler's
// pdfinfo and pdftotext for documents (scripts/install-deps.sh installs them).

inline QByteArray runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qWarning() << program << args << "failed:" << p.readAllStandardError();
    return p.readAllStandardOutput();
}

inline QString tool(const char* name) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (path.isEmpty())
        qWarning() << name << "is missing: run scripts/install-deps.sh";
    return path;
}

inline QString writeTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qWarning() << "cannot write" << path;
    return path;
}

// Sheets as [{"name", "rows": [[[value, type, format], ...], ...]}].
inline QJsonArray readXlsx(const QString& path) {
    return QJsonDocument::fromJson(
               runTool(QStringLiteral(KELVORA_PYTHON3), {QStringLiteral(KELVORA_READXLSX), path}))
        .array();
}

// "Key: value" lines of pdfinfo.
inline QMap<QString, QString> pdfInfo(const QString& path) {
    QMap<QString, QString> info;
    for (const QString& line :
         QString::fromUtf8(runTool(tool("pdfinfo"), {path})).split(QLatin1Char('\n'))) {
        const auto colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            info.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return info;
}

// The text of one page (or all pages when page is 0), laid out as printed.
inline QString pdfText(const QString& path, int page = 0) {
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    args << path << QStringLiteral("-");
    return QString::fromUtf8(runTool(tool("pdftotext"), args));
}

struct PdfWord {
    QString text;
    double left = 0;
    double right = 0;
};

// The words of the first page with their left and right edges in points, from pdftotext -bbox.
inline QList<PdfWord> pdfWords(const QString& path) {
    const QString html = QString::fromUtf8(runTool(
        tool("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                            QStringLiteral("-l"), QStringLiteral("1"), path, QStringLiteral("-")}));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QList<PdfWord> words;
    for (const auto& m : word.globalMatch(html))
        words << PdfWord{m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()};
    return words;
}

// The first word with this text; an empty one when there is none.
inline PdfWord pdfWord(const QList<PdfWord>& words, const QString& text) {
    for (const PdfWord& w : words)
        if (w.text == text)
            return w;
    return {};
}
