"""Makes the binary workbooks the reader is judged on, into the folder given.

book.xlsx (openpyxl: numbers, texts, formulas, fonts, number formats, merged ranges, row
heights, column widths, hyperlinks, two sheets) becomes lo8.xls through one LibreOffice
start (this LibreOffice reads "MS Excel 95" but no longer writes it, so the Excel 5 files
come from Gnumeric), gn8.xls and gn5.xls through ssconvert;
xlwt writes xw_rk.xls (RK and MULRK cells), xw_sst.xls (shared strings that run across
CONTINUE records) and xw_rows.xls (65,536 rows).
"""
import os
import subprocess
import sys

import openpyxl
import xlwt
from openpyxl.styles import Font


def make_xlsx(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Data"
    rows = [
        ("Name", "Count", "Price", "Total"),
        ("apple", 3, 0.5, "=B2*C2"),
        ("pear", 12, 1.25, "=B3*C3"),
        ("plum", -7, 100.125, "=B4*C4"),
        ("sum", "=SUM(B2:B4)", "=AVERAGE(C2:C4)", "=SUM(D2:D4)"),
    ]
    for row in rows:
        sheet.append(row)
    sheet["A1"].font = Font(bold=True, size=14, name="Arial")
    sheet["B2"].number_format = "0.00"
    sheet["C3"].number_format = "#,##0.000"
    sheet["C4"].number_format = "0%"
    sheet["A7"] = "merged"
    sheet.merge_cells("A7:C8")
    sheet.row_dimensions[2].height = 30
    sheet.column_dimensions["A"].width = 20
    sheet["A10"] = "link"
    sheet["A10"].hyperlink = "https://example.com/page"
    sheet["A11"] = "Unicode \u00e9\u00fc\u00df"
    sheet["B11"] = True
    sheet["C11"] = 1e100
    sheet["D11"] = "=1/0"
    sheet["E11"] = '=IF(B2>1,"big","small")'
    other = book.create_sheet("Other sheet")
    other["A1"] = 42
    other["B2"] = "=Data!B2+1"
    other["C3"] = "text"
    book.save(path)


def make_xlwt(folder):
    book = xlwt.Workbook()
    sheet = book.add_sheet("Numbers")
    for r in range(40):
        for c in range(6):
            sheet.write(r, c, (r * 6 + c) * (1 if c % 2 else 0.01) + (0 if c < 3 else 1e9))
    book.save(os.path.join(folder, "xw_rk.xls"))

    book = xlwt.Workbook()
    sheet = book.add_sheet("Strings")
    for r in range(1500):
        sheet.write(r, 0, "string number %d %s" % (r, "x" * (r % 37)))
        sheet.write(r, 1, "\u00e9t\u00e9 %d" % (r % 250))
    book.save(os.path.join(folder, "xw_sst.xls"))

    book = xlwt.Workbook()
    sheet = book.add_sheet("Rows")
    for r in range(0, 65536, 997):
        sheet.write(r, 0, r)
    sheet.write(65535, 0, "last")
    sheet.write(65535, 255, 1.5)
    book.save(os.path.join(folder, "xw_rows.xls"))


def main():
    folder = sys.argv[1]
    xlsx = os.path.join(folder, "book.xlsx")
    make_xlsx(xlsx)
    profile = "file://" + os.path.join(folder, "lo-profile")
    out = os.path.join(folder, "lo-out")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", "xls",
                    "--outdir", out, xlsx], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.rename(os.path.join(out, "book.xls"), os.path.join(folder, "lo8.xls"))
    for kind, name in (("Gnumeric_Excel:excel_biff8", "gn8.xls"), ("Gnumeric_Excel:excel_biff7", "gn5.xls")):
        subprocess.run(["ssconvert", "-T", kind, xlsx, os.path.join(folder, name)], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    make_xlwt(folder)


if __name__ == "__main__":
    main()
