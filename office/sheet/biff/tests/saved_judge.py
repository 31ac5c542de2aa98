"""Judges workbooks we saved against the files they were read from.

saved_judge.py SOURCE=SAVED...: for each pair, olefile (at DEFECT_INCORRECT) must find the
saved file's workbook stream ("Workbook", or "Book" for a name ending in "5.xls") in 512-byte
sectors; xlrd must read the same sheets, cells, formula results, fonts, number formats,
merged ranges, row heights, column widths and hyperlinks from both (merged ranges and
hyperlinks are records of Excel 97 only, and our reader keeps them from Excel 97 files only); Gnumeric's ssconvert and LibreOffice (one start
for every file) must give the same text of every sheet. Prints one line per difference.
"""
import os
import subprocess
import sys
import tempfile

import olefile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xlrd_dump  # noqa: E402

EXCEL97_ONLY = ("merged", "link")


def xlrd_lines(path, excel5):
    lines = xlrd_dump.lines_of(path)
    return [line for line in lines if not (excel5 and line.split("\t")[0] in EXCEL97_ONLY)]


def judge_storage(saved, excel5):
    problems = []
    try:
        ole = olefile.OleFileIO(saved, raise_defects=olefile.DEFECT_INCORRECT)
    except Exception as error:  # a defect olefile refuses
        return ["%s: olefile: %s" % (saved, error)]
    name = "Book" if excel5 else "Workbook"
    if not ole.exists(name):
        problems.append("%s: no %s stream: %r" % (saved, name, ole.listdir()))
    if ole.sectorsize != 512:
        problems.append("%s: sectors of %d bytes" % (saved, ole.sectorsize))
    ole.close()
    return problems


def sheet_texts_by_ssconvert(path, folder):
    out = os.path.join(folder, os.path.basename(path) + ".%n.csv")
    subprocess.run(["ssconvert", "-S", "-T", "Gnumeric_stf:stf_csv", path, out], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return texts_of(folder, os.path.basename(path) + ".")


def texts_of(folder, prefix):
    texts = {}
    for entry in sorted(os.listdir(folder)):
        if entry.startswith(prefix) and entry.endswith(".csv"):
            with open(os.path.join(folder, entry), "rb") as f:
                texts[entry[len(prefix):]] = f.read()
    return texts


def sheet_texts_by_libreoffice(paths, folder):
    # Every sheet of every file, in one start: the filter's last token -1 asks for all sheets.
    profile = "file://" + os.path.join(folder, "lo-profile")
    out = os.path.join(folder, "lo")
    os.makedirs(out, exist_ok=True)
    copies = []
    for i, path in enumerate(paths):
        copy = os.path.join(folder, "f%d.xls" % i)
        with open(path, "rb") as source, open(copy, "wb") as target:
            target.write(source.read())
        copies.append(copy)
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to",
                    "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                    "--outdir", out] + copies, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return [texts_of(out, "f%d-" % i) for i in range(len(paths))]


def compare(what, source, saved, theirs, ours):
    if theirs == ours:
        return []
    if isinstance(theirs, dict):
        theirs = ["%s: %r" % (name, line) for name, text in theirs.items() for line in text.splitlines()]
        ours = ["%s: %r" % (name, line) for name, text in ours.items() for line in text.splitlines()]
    missing = [line for line in theirs if line not in set(ours)][:5]
    extra = [line for line in ours if line not in set(theirs)][:5]
    return ["%s: %s differs from %s: only in the source %r, only in ours %r" % (what, saved, source, missing, extra)]


def main():
    pairs = [argument.split("=", 1) for argument in sys.argv[1:]]
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        for source, saved in pairs:
            excel5 = saved.endswith("5.xls") or source.endswith("5.xls")
            problems += judge_storage(saved, saved.endswith("5.xls"))
            problems += compare("xlrd", source, saved, xlrd_lines(source, excel5), xlrd_lines(saved, excel5))
            gnumeric = os.path.join(folder, "gn")
            os.makedirs(gnumeric, exist_ok=True)
            problems += compare("ssconvert", source, saved, sheet_texts_by_ssconvert(source, gnumeric),
                                sheet_texts_by_ssconvert(saved, gnumeric))
        files = [path for pair in pairs for path in pair]
        texts = sheet_texts_by_libreoffice(files, folder)
        for i, (source, saved) in enumerate(pairs):
            problems += compare("LibreOffice", source, saved, texts[2 * i], texts[2 * i + 1])
    for problem in problems:
        print(problem)


if __name__ == "__main__":
    main()
