#include "reports/xlsxexport.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <xlsxwriter.h>

namespace {
// libxlsxwriter only writes to a file; the workbook lives in a private folder for the moment
// it takes to read it back.
class Workbook {
public:
    explicit Workbook(const QString& path) : m_book(workbook_new(QFile::encodeName(path))) {
        if (!m_book)
            throw ExportError(QStringLiteral("Cannot create the workbook"));
    }
    ~Workbook() {
        if (m_book)
            workbook_close(m_book); // only after a failure: frees it
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() { return m_book; }
    void close() {
        const lxw_error e = workbook_close(m_book);
        m_book = nullptr;
        if (e != LXW_NO_ERROR)
            throw ExportError(QStringLiteral("Cannot write the workbook: %1")
                                  .arg(QString::fromUtf8(lxw_strerror(e))));
    }

private:
    lxw_workbook* m_book;
};

void check(lxw_error e) {
    if (e != LXW_NO_ERROR)
        throw ExportError(QStringLiteral("Cannot write the workbook: %1")
                              .arg(QString::fromUtf8(lxw_strerror(e))));
}

// Indian digit grouping for amount cells, which stay numbers. A number format has no
// grouping in pairs, so the commas are literal (\,) in sections chosen by size: crores, lakhs,
// and below a lakh the ordinary thousands comma, where both groupings agree. Excel allows only
// two such conditions, so a negative amount of a lakh or more falls back to thousands commas,
// and from a hundred crore the leading digits stand ungrouped.
constexpr const char* indianAmount =
    "[>=10000000]##\\,##\\,##\\,##0.00;[>=100000]##\\,##\\,##0.00;##,##0.00";
constexpr const char* indianRupees =
    "[>=10000000]##\\,##\\,##\\,##0;[>=100000]##\\,##\\,##0;##,##0";

struct Formats {
    lxw_format* title;
    lxw_format* bold;
    lxw_format* amount;
    lxw_format* boldAmount;
    lxw_format* rupees;
    lxw_format* boldRupees;
};

void writeCell(lxw_worksheet* sheet, lxw_row_t r, lxw_col_t c, const Cell& value, const Formats& f,
               bool bold) {
    if (const auto* amount = std::get_if<double>(&value))
        check(worksheet_write_number(sheet, r, c, *amount, bold ? f.boldAmount : f.amount));
    else if (const auto* rupees = std::get_if<Rupees>(&value))
        check(worksheet_write_number(sheet, r, c, static_cast<double>(rupees->value),
                                     bold ? f.boldRupees : f.rupees));
    else if (const auto* whole = std::get_if<qint64>(&value))
        check(worksheet_write_number(sheet, r, c, static_cast<double>(*whole),
                                     bold ? f.bold : nullptr));
    else
        check(worksheet_write_string(sheet, r, c, std::get<QString>(value).toUtf8().constData(),
                                     bold ? f.bold : nullptr));
}

// Wide enough for the longest text of each column, within reason.
void setWidths(lxw_worksheet* sheet, const ReportTable& table) {
    std::vector<qsizetype> widths;
    for (const QString& h : table.headers)
        widths.push_back(h.size());
    auto measure = [&](const CellRow& row) {
        for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], cell(row[c]).size());
    };
    for (const CellRow& row : table.rows)
        measure(row);
    if (table.total)
        measure(*table.total);
    for (std::size_t c = 0; c < widths.size(); ++c)
        check(worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                   static_cast<double>(std::min<qsizetype>(widths[c], 48) + 2),
                                   nullptr));
}
} // namespace

QByteArray buildXlsx(const QString& title, const QString& periodText, const ReportTable& table) {
    QTemporaryDir dir;
    if (!dir.isValid())
        throw ExportError(
            QStringLiteral("Cannot create a temporary folder: %1").arg(dir.errorString()));
    const QString path = QDir(dir.path()).filePath(QStringLiteral("report.xlsx"));
    {
        Workbook book(path);
        const QString sheetName = title.size() >= 29 ? title.left(28) : title;
        lxw_worksheet* sheet = workbook_add_worksheet(book.get(), sheetName.toUtf8().constData());
        if (!sheet)
            throw ExportError(QStringLiteral("Cannot name a sheet \"%1\"").arg(sheetName));

        Formats f{workbook_add_format(book.get()), workbook_add_format(book.get()),
                  workbook_add_format(book.get()), workbook_add_format(book.get()),
                  workbook_add_format(book.get()), workbook_add_format(book.get())};
        format_set_bold(f.title);
        format_set_font_size(f.title, 14);
        format_set_bold(f.bold);
        format_set_num_format(f.amount, indianAmount);
        format_set_bold(f.boldAmount);
        format_set_num_format(f.boldAmount, indianAmount);
        format_set_num_format(f.rupees, indianRupees);
        format_set_bold(f.boldRupees);
        format_set_num_format(f.boldRupees, indianRupees);

        check(worksheet_write_string(sheet, 0, 0, title.toUtf8().constData(), f.title));
        check(worksheet_write_string(sheet, 1, 0, periodText.toUtf8().constData(), nullptr));
        lxw_row_t r = 3; // the third row stays empty
        for (qsizetype c = 0; c < table.headers.size(); ++c)
            writeCell(sheet, r, static_cast<lxw_col_t>(c), table.headers[c], f, true);
        for (const CellRow& row : table.rows) {
            ++r;
            for (std::size_t c = 0; c < row.size(); ++c)
                writeCell(sheet, r, static_cast<lxw_col_t>(c), row[c], f, false);
        }
        if (table.total) {
            ++r;
            for (std::size_t c = 0; c < table.total->size(); ++c)
                writeCell(sheet, r, static_cast<lxw_col_t>(c), (*table.total)[c], f, true);
        }
        setWidths(sheet, table);
        book.close();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ExportError(
            QStringLiteral("Cannot read the workbook back: %1").arg(file.errorString()));
    return file.readAll();
}
