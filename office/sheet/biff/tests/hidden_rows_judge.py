"""Which rows LibreOffice reads hidden in a saved workbook's first sheet.

hidden_rows_judge.py FOLDER BOOK ROWS: converts BOOK to flat ODS in FOLDER (with a profile of
its own there) and prints a 0 or 1 for each of the first ROWS rows, 1 where hidden.
"""
import os
import re
import subprocess
import sys


def main():
    folder, book, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(folder, "profile"), "--headless",
                    "--convert-to", "fods", "--outdir", folder, book], check=True, capture_output=True)
    name = os.path.splitext(os.path.basename(book))[0] + ".fods"
    with open(os.path.join(folder, name), encoding="utf-8") as f:
        text = f.read()
    table = text[text.index("<table:table "):]
    table = table[:table.index("</table:table>")]
    hidden = []
    for attributes in re.findall(r"<table:table-row\b([^>]*)>", table):
        repeated = re.search(r'number-rows-repeated="(\d+)"', attributes)
        hidden += ["1" if 'visibility="collapse"' in attributes else "0"] * int(repeated.group(1) if repeated else 1)
        if len(hidden) >= count:
            break
    print("".join(hidden[:count]))


if __name__ == "__main__":
    main()
