#!/usr/bin/env python3
"""vantor-render's `text` of plain-text files in UTF-8, UTF-16 (with its byte-order mark)
and EUC-KR against LibreOffice's reading of the same files (`soffice --convert-to pdf`,
EUC-KR through the encoded-text filter) as `pdftotext` gives it: the whole text, whitespace
runs made one blank, at least 0.99 alike (difflib); the pages differ, the phone's text pages
being narrow. Word-processor files it does not open (a DOCX package without its parts, .doc, .ppt) exit 1
with a message and no crash or hang. Usage: plain_text_test.py VANTOR_RENDER"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

from likeness import likeness
from pages_alone import assert_each_page_is_drawn_as_alone

TOOL = None
LINES = "\n".join("줄 %d: 한국어 텍스트와 English words, numbers %d and punctuation (%d%%)." % (i, i * 7, i)
                  for i in range(150)) + "\n"


def normalised(text):
    return re.sub(r"\s+", " ", text.replace("\f", " ")).strip()


class PlainTextTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="vantor-render-plain-")
        folder = cls.folder.name
        cls.texts = {"utf8.txt": LINES.encode("utf-8"), "utf16.txt": b"\xff\xfe" + LINES.encode("utf-16-le"),
                     "euckr.txt": LINES.encode("euc-kr")}
        profile = "-env:UserInstallation=file://" + os.path.join(folder, "profile")
        # One folder a file; one LibreOffice start for each input filter (UTF-8 and UTF-16 are
        # told by LibreOffice itself, EUC-KR is named), each PDF moved to its file's folder.
        by_filter = {}
        for name, data in cls.texts.items():
            own = os.path.join(folder, name[:-4])
            os.mkdir(own)
            with open(os.path.join(own, name), "wb") as out:
                out.write(data)
            infilter = ("--infilter=Text (encoded):EUC_KR,LF,,,",) if name == "euckr.txt" else ()
            by_filter.setdefault(infilter, []).append(os.path.join(own, name))
        for infilter, paths in by_filter.items():
            converted = tempfile.mkdtemp(dir=folder)
            subprocess.run(["soffice", profile, "--headless", *infilter, "--convert-to", "pdf", "--outdir", converted,
                            *paths], capture_output=True, check=True, timeout=300)
            for path in paths:
                pdf = os.path.basename(path)[:-4] + ".pdf"
                os.rename(os.path.join(converted, pdf), os.path.join(os.path.dirname(path), pdf))

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_text_is_libreoffices_reading_of_each_encoding(self):
        for name in self.texts:
            with self.subTest(name=name):
                own = os.path.join(self.folder.name, name[:-4])
                done = subprocess.run([TOOL, "text", os.path.join(own, name)], capture_output=True, text=True,
                                      timeout=300)
                self.assertEqual(done.returncode, 0, done.stderr)
                peer = subprocess.run(["pdftotext", os.path.join(own, name[:-4] + ".pdf"), "-"],
                                      capture_output=True, text=True, check=True).stdout
                ratio = likeness(normalised(done.stdout), normalised(peer))
                self.assertGreaterEqual(ratio, 0.99, normalised(done.stdout)[:120])

    # A short text's lines, as Python decodes them, are the lines `text` prints: line ends of
    # any kind (a CR alone ends one too), a blank line kept, each encoding the filter tells.
    def test_a_short_texts_lines_are_printed_as_python_decodes_them(self):
        lines = ["First line", "Zweite Zeile: äöü", "셋째 줄", "", "fifth, after a blank"]
        files = {"a.txt": ("\n".join(lines) + "\n").encode("utf-8"),
                 "crlf.txt": ("\r\n".join(lines) + "\r\n").encode("utf-8"),
                 "cr.txt": ("\r".join(lines) + "\r").encode("utf-8"),
                 "cr16.txt": b"\xff\xfe" + ("\r".join(lines)).encode("utf-16-le"),
                 "mixed.txt": "\r".join(["\r\n".join(lines[:2]), "\n".join(lines[2:])]).encode("utf-8"),
                 "bom16.txt": b"\xff\xfe" + ("\n".join(lines) + "\n").encode("utf-16-le"),
                 "euckr.txt": ("\n".join(lines[2:]) + "\n").encode("euc-kr")}
        folder = tempfile.mkdtemp(dir=self.folder.name)
        for name, data in files.items():
            with self.subTest(name=name):
                path = os.path.join(folder, name)
                with open(path, "wb") as out:
                    out.write(data)
                encoding = {"bom16.txt": "utf-16", "cr16.txt": "utf-16", "euckr.txt": "euc-kr"}.get(name, "utf-8")
                decoded = data.decode(encoding).splitlines()
                done = subprocess.run([TOOL, "text", path], capture_output=True, text=True, timeout=120)
                self.assertEqual(done.returncode, 0, done.stderr)
                printed = done.stdout.replace("\f", "\n").splitlines()
                while printed and printed[-1] == "":
                    printed.pop()
                self.assertEqual(printed, decoded)

    # Pages of lines of every length: a page shorter than the one before still fills the
    # phone's screen.
    def test_each_page_of_a_run_is_the_page_drawn_alone(self):
        folder = tempfile.mkdtemp(dir=self.folder.name)
        text = os.path.join(folder, "long.txt")
        with open(text, "w", encoding="utf-8") as out:
            out.write("\n".join(" ".join(["word"] * (n % 23)) for n in range(300)))
        assert_each_page_is_drawn_as_alone(self, TOOL, text, folder)

    def test_word_processor_files_fail_with_a_message(self):
        import zipfile
        folder = self.folder.name
        docx = os.path.join(folder, "letter.docx")
        with zipfile.ZipFile(docx, "w") as z:
            z.writestr("[Content_Types].xml", "<Types/>")
            z.writestr("_rels/.rels", "<Relationships/>")
            z.writestr("word/document.xml", "<w:document xmlns:w='w'/>")
        ole = os.path.join(folder, "letter.doc")
        with open(ole, "wb") as out:
            out.write(bytes.fromhex("D0CF11E0A1B11AE1") + b"\0" * 504 + b"\xff" * 1024)
        ppt = os.path.join(folder, "slides.ppt")
        with open(ppt, "wb") as out:
            out.write(open(ole, "rb").read())
        for path in (docx, ole, ppt):
            for command in ("text", "render"):
                with self.subTest(path=os.path.basename(path), command=command):
                    args = [TOOL, command, path] + ([os.path.join(folder, "page")] if command == "render" else [])
                    done = subprocess.run(args, capture_output=True, text=True, timeout=120)
                    self.assertEqual(done.returncode, 1, done.stderr)
                    self.assertTrue(done.stderr.startswith("vantor-render: "), done.stderr)


if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        sys.exit(0 if len(sys.argv) >= 2 else 2)
    TOOL = sys.argv.pop(1)
    unittest.main()
