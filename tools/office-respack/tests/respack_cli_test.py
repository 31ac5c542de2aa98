#!/usr/bin/env python3
"""office-respack from the command line: a small source folder built into a pack that the
pack's Python reader lists as the sources say (a nine-patch cut as Pillow cuts it), and each
kind of wrong source refused with its file and line, leaving any old pack in place.
Usage: respack_cli_test.py OFFICE_RESPACK"""
import io
import os
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../../../office/ui/tests/judges"))
import respack_reader  # noqa: E402

TOOL = None

LAYOUT = """<layouts>
  <fixed id="main" background="#102030">
    <text id="t" text="HELLO" text-size="12" margin-left="3"/>
    <image id="i" drawable="frame"/>
  </fixed>
</layouts>
"""
DRAWABLES = """<drawables>
  <drawable id="frame" kind="nine" image="frame.9.png"/>
  <drawable id="dot" image="dot.png" next="frame"/>
</drawables>
"""
STRINGS = '<strings language="0"><string id="HELLO">Hello ünïcode \U0001F600</string></strings>'


def nine_patch():
    picture = Image.new("RGBA", (12, 10))
    for x in range(12):
        for y in range(10):
            picture.putpixel((x, y), (20 * x, 25 * y, 100, 255))
    for x in range(1, 11):
        picture.putpixel((x, 0), (0, 0, 0, 0))
    for y in range(1, 9):
        picture.putpixel((0, y), (0, 0, 0, 0))
    for x in (4, 5, 6):  # stretch columns 3..5 of the inner picture
        picture.putpixel((x, 0), (0, 0, 0, 255))
    for y in (3, 4):     # stretch rows 2..3
        picture.putpixel((0, y), (0, 0, 0, 255))
    return picture


class Respack(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(dir=os.environ.get("TMPDIR"))
        self.addCleanup(self.folder.cleanup)
        self.sources = os.path.join(self.folder.name, "res")
        for sub in ("layouts", "drawables", "strings", "images"):
            os.makedirs(os.path.join(self.sources, sub))
        self.write("layouts/main.xml", LAYOUT)
        self.write("drawables/all.xml", DRAWABLES)
        self.write("strings/en.xml", STRINGS)
        nine_patch().save(os.path.join(self.sources, "images/frame.9.png"))
        Image.new("RGB", (3, 3), (1, 2, 3)).save(os.path.join(self.sources, "images/dot.png"))
        self.pack = os.path.join(self.folder.name, "office.dat")

    def write(self, name, text):
        with open(os.path.join(self.sources, name), "wb") as f:
            f.write(text if isinstance(text, bytes) else text.encode("utf-8"))

    def run_tool(self, *extra):
        return subprocess.run([TOOL, "--output", self.pack, self.sources, *extra], capture_output=True, text=True,
                              timeout=60)

    def test_the_reader_lists_what_the_sources_say(self):
        done = self.run_tool()
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("1 layouts, 2 drawables, 10 images, 1 strings", done.stdout)
        with open(self.pack, "rb") as f:
            data = f.read()
        lines = respack_reader.read(data)
        layout = [line for line in lines if line.startswith("layout ")]
        self.assertEqual(len(layout), 2, "one body serves both orientations")
        self.assertIn("background=[3153936, 4278190080, 4278190080]", layout[0], "#102030 keeps red low")
        self.assertTrue(any(line.startswith("  257 t margins=[3, 65535, 65535, 65535]") for line in lines), lines)
        frame = next(line for line in lines if " frame " in line)
        self.assertIn("kind=4 render=0 next=0 images=3x2,3x2,4x2,3x2,3x2,4x2,3x4,3x4,4x4", frame)
        dot = next(line for line in lines if " dot " in line)
        self.assertIn(f"next={frame.split()[1]}", dot)
        self.assertTrue(lines[-1].endswith("HELLO Hello ünïcode \U0001F600"), lines[-1])

        # The pieces are the picture inside its border, as Pillow crops it.
        inner = nine_patch().crop((1, 1, 11, 9))
        cuts = [(0, 3), (3, 6), (6, 10)], [(0, 2), (2, 4), (4, 8)]
        c = respack_reader.Cursor(data, 2)
        c.take(2 + 2 + 2 + 4 + 8)  # the layout index
        c.u16()
        c.take(2 + len("frame"))
        record = respack_reader.Cursor(data, c.u32())
        record.take(8)
        for index, offset in enumerate(record.words(9)):
            image = respack_reader.Cursor(data, offset)
            piece = Image.open(io.BytesIO(image.take(image.u32()))).convert("RGBA")
            (left, right), (top, bottom) = cuts[0][index % 3], cuts[1][index // 3]
            self.assertEqual(list(piece.getdata()), list(inner.crop((left, top, right, bottom)).getdata()), index)

    def test_a_size_keeps_every_number_below_the_mark_of_unset(self):
        for text, stored in (("0", 0), ("65534", 65534), ("unset", 65535)):
            with self.subTest(text=text):
                self.write("layouts/main.xml", LAYOUT.replace('margin-left="3"', f'margin-left="{text}"'))
                done = self.run_tool()
                self.assertEqual(done.returncode, 0, done.stderr)
                with open(self.pack, "rb") as f:
                    lines = respack_reader.read(f.read())
                self.assertTrue(any(line.startswith(f"  257 t margins=[{stored}, 65535, 65535, 65535]")
                                    for line in lines), lines)

    def test_wrong_sources_are_refused_with_their_place(self):
        rows = [
            ("layouts/main.xml", LAYOUT.replace('text-size="12"', 'text-sise="12"'), "main.xml:3",
             'has no attribute "text-sise"'),
            ("layouts/main.xml", LAYOUT.replace('drawable="frame"', 'drawable="frames"'), "main.xml:4",
             '"frames", which is not defined'),
            ("layouts/main.xml", LAYOUT.replace("#102030", "#1020"), "main.xml:2", "is not valid"),
            ("layouts/main.xml", LAYOUT.replace('<fixed id="main"', '<fixed id="main" orientation="landscape"'),
             "main.xml:2", "has no portrait body"),
            ("layouts/main.xml", LAYOUT.replace("<text ", "<texts "), "main.xml:3", "is no view group or widget"),
            ("layouts/main.xml", LAYOUT.replace('margin-left="3"', 'margin-left="70000"'), "main.xml:3", "not valid"),
            ("layouts/main.xml", LAYOUT.replace('margin-left="3"', 'margin-left="65535"'), "main.xml:3",
             'margin-left="65535" is the pack\'s mark of unset'),
            ("layouts/main.xml", LAYOUT.replace("</fixed>", ""), "main.xml:6", "mismatched tag"),
            ("drawables/all.xml", DRAWABLES.replace('next="frame"', 'next="nothing"'), "all.xml:3", "not defined"),
            ("drawables/all.xml", DRAWABLES.replace('image="dot.png"', 'image="gone.png"'), "all.xml:3",
             "cannot be read"),
            ("drawables/all.xml", DRAWABLES.replace('kind="nine" image="frame.9.png"', 'kind="nine" image="dot.png"'),
             "all.xml:2", "takes 9 images, not 1"),
            ("drawables/all.xml", DRAWABLES.replace('id="dot"', 'id="frame"'), "all.xml:3", "given twice"),
            ("strings/en.xml", STRINGS.replace('language="0"', 'language="56"'), "en.xml:1", "from 0 to 55"),
            # Bytes that are not UTF-8, named with their line: a lead byte without its
            # continuation, an over-long form, a surrogate, a character cut by the file's end.
            ("strings/en.xml", STRINGS.encode().replace(b"\xc3\xbc", b"\xc3("), "en.xml:1",
             "not UTF-8 (byte 0xC3)"),
            ("strings/en.xml", STRINGS.replace("><string", ">\n<string").encode().replace(b"\xc3\xbc", b"\xc0\xbc"),
             "en.xml:2", "not UTF-8 (byte 0xC0)"),
            ("layouts/main.xml", LAYOUT.encode().replace(b'id="t"', b'id="\xed\xa0\x80"'), "main.xml:3",
             "not UTF-8 (byte 0xED)"),
            ("strings/en.xml", STRINGS.encode() + b"\n\xe2\x82", "en.xml:2", "not UTF-8 (byte 0xE2)"),
        ]
        for name, text, place, complaint in rows:
            with self.subTest(complaint=complaint):
                self.setUp()
                with open(self.pack, "wb") as f:
                    f.write(b"old pack")
                self.write(name, text)
                done = self.run_tool()
                self.assertEqual(done.returncode, 1, done.stdout)
                self.assertIn(place, done.stderr)
                self.assertIn(complaint, done.stderr)
                with open(self.pack, "rb") as f:
                    self.assertEqual(f.read(), b"old pack")

    def test_a_nine_patch_without_marks_or_with_marks_at_a_corner_is_refused(self):
        for mark_columns, complaint in (((), "no stretch marks"), ((1, 2, 3), "leave a piece empty")):
            with self.subTest(complaint=complaint):
                picture = Image.new("RGBA", (12, 10), (0, 0, 0, 0))
                for x in mark_columns:
                    picture.putpixel((x, 0), (0, 0, 0, 255))
                picture.putpixel((0, 4), (0, 0, 0, 255))
                picture.save(os.path.join(self.sources, "images/frame.9.png"))
                done = self.run_tool()
                self.assertEqual(done.returncode, 1)
                self.assertIn('nine-patch "frame.9.png"', done.stderr)
                self.assertIn(complaint, done.stderr)

    def test_usage_errors_exit_2(self):
        for arguments in ([], ["--output"], [self.sources], ["--output", self.pack, "a", "b"]):
            with self.subTest(arguments=arguments):
                done = subprocess.run([TOOL, *arguments], capture_output=True, text=True, timeout=60)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn("office-respack", done.stderr)


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
