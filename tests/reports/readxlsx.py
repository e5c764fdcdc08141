"""Prints what a workbook holds as JSON: per sheet its name and its rows, each cell as
[value, type, number format]. Used by the export tests to read back written files."""
import json
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
out = []
for sheet in book.worksheets:
    rows = []
    for row in sheet.iter_rows():
        rows.append([[c.value, type(c.value).__name__, c.number_format] for c in row])
    out.append({"name": sheet.title, "rows": rows, "max_row": sheet.max_row})
json.dump(out, sys.stdout)
