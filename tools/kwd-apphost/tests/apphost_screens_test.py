#!/usr/bin/env python3
"""kwd-apphost's screens: the IM app (with its built /Res, no push engine on the device) run
through a short input script, its saved screens judged by Pillow (size, not blank, the
popup's message against a stored reference by pixel compare); and the input script's
mistakes and failed steps as the tool reports them.
Usage: apphost_screens_test.py KWD_APPHOST IM_APP IM_RES"""
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import unittest

import numpy
from PIL import Image

TOOL = APP = RES = None
HERE = os.path.dirname(os.path.abspath(__file__))
APP_ID = "druvanim"
SCREEN = (480, 800)
# Where the popup's message sits on the phone's screen, and the OK button's middle.
MESSAGE_BOX = (40, 300, 440, 400)
OK_BUTTON = (240, 517)


def pixels(path, box=None):
    with Image.open(path) as image:
        image = image.convert("RGB")
        return numpy.asarray(image.crop(box) if box else image, dtype=numpy.int16), image.size


def like_reference(region, reference):
    """Equal to the reference within the anti-aliasing of a glyph edge."""
    if region.shape != reference.shape:
        return False
    difference = numpy.abs(region - reference).max(axis=2)
    return difference.mean() <= 2.0 and (difference > 48).mean() <= 0.01


ENGINE_PORT = 4006


class ApphostScreens(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="apphost-screens-")
        self.device = os.path.join(self.folder, "device")
        shutil.copytree(RES, os.path.join(self.device, "apps", APP_ID, "Res"))
        # The app finds no engine whatever listens on this host's own engine port: its device
        # sends that port to one held here, bound and never listening, so every connect is
        # refused.
        self.no_engine = socket.socket()
        self.no_engine.bind(("127.0.0.1", 0))
        with open(os.path.join(self.device, "device.ini"), "w") as f:
            f.write(f"[loopback]\n{ENGINE_PORT}={self.no_engine.getsockname()[1]}\n")

    def tearDown(self):
        self.no_engine.close()
        shutil.rmtree(self.folder)

    def path(self, name):
        return os.path.join(self.folder, name)

    def run_app(self, script, *options, app=None):
        """Runs the app with `script` as its input file (None: no --input)."""
        arguments = [TOOL, "--device", self.device, "--app-id", APP_ID, *options]
        if script is not None:
            # Bytes that are no UTF-8 come as lone surrogates.
            with open(self.path("input.txt"), "w", encoding="utf-8", errors="surrogateescape") as f:
                f.write(script)
            arguments += ["--input", self.path("input.txt")]
        return subprocess.run(arguments + [app or APP], capture_output=True, text=True, timeout=120)

    def test_a_script_saves_each_shot_and_the_screen_at_the_end(self):
        reference, _ = pixels(os.path.join(HERE, "reference", "service-not-ready.png"))
        end = self.path("end.png")
        # The spaces around a shot's file are the line's.
        # The popup comes once the app has found no engine, after its first screen: on a loaded
        # machine later than the script's start, so the script gives it time first.
        script = "# the popup the app opens without its engine, then its OK\nwait 2000\n" \
                 f"shot   {self.path('popup.png')} \t\nwait 50\n\n" \
                 f"shot {self.path('popup again.png')}\ntexts  {self.path('popup texts.txt')} \n" \
                 "key SIDE_UP\ntext typed where nothing is edited\n" \
                 f"tap {OK_BUTTON[0]} {OK_BUTTON[1]}\n"
        done = self.run_app(script, "--screen", end)
        self.assertEqual(done.returncode, 0, done.stderr)
        for name in ("popup.png", "popup again.png", "end.png"):
            with self.subTest(name=name):
                shown, size = pixels(self.path(name))
                self.assertEqual(size, SCREEN)
                self.assertGreater(len(numpy.unique(shown.reshape(-1, 3), axis=0)), 16, "not blank")
        popup, _ = pixels(self.path("popup.png"), MESSAGE_BOX)
        self.assertTrue(like_reference(popup, reference), "the message shown")
        again, _ = pixels(self.path("popup again.png"), MESSAGE_BOX)
        self.assertTrue(like_reference(again, reference))
        # The texts drawn, a line each with its rectangle: the message's holds the middle of
        # where its pixels show.
        with open(self.path("popup texts.txt"), encoding="utf-8") as f:
            lines = [line.rstrip("\n").split(" ", 4) for line in f]
        self.assertTrue(all(len(line) == 5 for line in lines), lines)
        message = [line for line in lines if line[4] == "Service not ready try later"]
        self.assertEqual(len(message), 1, lines)
        x, y, width, height = (int(n) for n in message[0][:4])
        middle = ((MESSAGE_BOX[0] + MESSAGE_BOX[2]) // 2, (MESSAGE_BOX[1] + MESSAGE_BOX[3]) // 2)
        self.assertTrue(x <= middle[0] < x + width and y <= middle[1] < y + height, message)
        self.assertIn("OK", [line[4] for line in lines])
        # The OK ends the app: the screen it leaves has the popup closed.
        closed, _ = pixels(end, MESSAGE_BOX)
        self.assertFalse(like_reference(closed, reference), "the popup went with the tap")

    def test_without_a_script_the_screen_is_saved_when_the_app_is_stopped(self):
        end = self.path("end.png")
        app = subprocess.Popen([TOOL, "--device", self.device, "--app-id", APP_ID, "--screen", end, APP],
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        # The app runs until it is told to end; a SIGTERM is the user's power key.
        try:
            app.communicate(timeout=3)
        except subprocess.TimeoutExpired:
            app.terminate()
        _, errors = app.communicate(timeout=60)
        self.assertEqual(app.returncode, 0, errors)
        shown, size = pixels(end, MESSAGE_BOX)
        self.assertTrue(like_reference(shown, pixels(os.path.join(HERE, "reference", "service-not-ready.png"))[0]))

    def test_a_turn_keeps_a_portrait_form_upright_and_taps_within_its_screen(self):
        # The IM app's first form takes no side but portrait (a form that follows the turns
        # is kwd's Apphost test): the screen stays upright, and a tap stays within it.
        shot = self.path("turned.png")
        done = self.run_app(f"wait 300\nturn landscape\nshot {shot}\ntap 700 10\n")
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertEqual(pixels(shot)[1], SCREEN)
        self.assertIn("kwd-apphost: line 4 of the input script: tap 700 10 is off the 480 x 800 screen", done.stderr)

    def test_a_signal_during_a_wait_ends_the_run_at_once(self):
        end = self.path("end.png")
        with open(self.path("input.txt"), "w") as f:
            f.write(f"wait 600000\nshot {self.path('late.png')}\n")
        app = subprocess.Popen([TOOL, "--device", self.device, "--app-id", APP_ID, "--screen", end, "--input",
                                self.path("input.txt"), APP], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               text=True)
        try:
            app.communicate(timeout=3)
        except subprocess.TimeoutExpired:
            app.send_signal(signal.SIGINT)
        try:
            _, errors = app.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            app.kill()
            app.communicate()
            self.fail("still waiting after the signal")
        # The script was not played to its end; the screen is saved all the same.
        self.assertEqual(app.returncode, 1, errors)
        self.assertIn("kwd-apphost: the app ended ", errors)
        self.assertFalse(os.path.exists(self.path("late.png")))
        self.assertEqual(pixels(end)[1], SCREEN)

    def test_script_mistakes_are_usage_errors_named_by_line(self):
        rows = [
            ("wait 10\njump 3 4\n", ":2: no step 'jump'"),
            ("tap 10\n", ":1: tap wants X Y"),
            ("tap 10 -4\n", ":1: tap wants X Y"),
            ("tap 1 2 3\n", ":1: tap wants X Y"),
            ("doubletap 1\n", ":1: doubletap wants X Y"),
            ("drag 1 2 3 4\n", ":1: drag wants X Y TX TY N"),
            ("drag 1 2 3 4 0\n", ":1: drag wants X Y TX TY N"),
            ("drag 1 2 3 4 1001\n", ":1: drag wants X Y TX TY N"),
            ("drag 1 2 3 -4 5\n", ":1: drag wants X Y TX TY N"),
            ("flick 1 2 3 4\n", ":1: flick wants X Y TX TY N"),
            ("flick 1 2 3 4 0\n", ":1: flick wants X Y TX TY N"),
            ("pinch 1 2 3 4 5 6\n", ":1: pinch wants X Y FX FY TX TY N"),
            ("pinch 1 2 3 4 5 6 0\n", ":1: pinch wants X Y FX FY TX TY N"),
            ("pinch 1 2 3 4 5 -6 2\n", ":1: pinch wants X Y FX FY TX TY N"),
            ("hold 1 2\n", ":1: hold wants X Y MS"),
            ("hold 1 2 0\n", ":1: hold wants X Y MS"),
            ("hold 1 2 600001\n", ":1: hold wants X Y MS"),
            ("key ESCAPE\n", ":1: key wants one of ENTER, BACK"),
            ("key enter\n", ":1: key wants one of"),
            ("key 0\n", ":1: key wants one of"),
            ("key 256\n", ":1: key wants one of"),
            ("key 3 4\n", ":1: key wants one of"),
            ("turn\n", ":1: turn wants one of portrait, landscape, portrait-reverse, landscape-reverse"),
            ("turn sideways\n", ":1: turn wants one of"),
            ("turn landscape now\n", ":1: turn wants one of"),
            ("turn LANDSCAPE\n", ":1: turn wants one of"),
            ("wait soon\n", ":1: wait wants milliseconds"),
            ("wait 600001\n", ":1: wait wants milliseconds"),
            ("until 1000\n", ":1: until wants MS TEXT"),
            ("until 1000   \n", ":1: until wants MS TEXT"),
            ("until OK\n", ":1: until wants MS TEXT"),
            ("until 0 OK\n", ":1: until wants MS TEXT"),
            ("until 600001 OK\n", ":1: until wants MS TEXT"),
            ("text\n", ":1: text wants the text"),
            ("keys\n", ":1: keys wants the text"),
            ("keys a\udcffb\n", ":1: keys wants UTF-8 text"),
            # A character cut short.
            ("keys \udced\udc95\n", ":1: keys wants UTF-8 text"),
            # An overlong form, a surrogate and a code point past U+10FFFF.
            ("keys \udce0\udc80\udc80\n", ":1: keys wants UTF-8 text"),
            ("keys \udced\udca0\udc80\n", ":1: keys wants UTF-8 text"),
            ("keys \udcf4\udc90\udc80\udc80\n", ":1: keys wants UTF-8 text"),
            ("jamo\n", ":1: jamo wants the Korean jamo"),
            # A syllable already composed, a compound final and a Latin letter are no keys.
            ("jamo ㅎㅏ한\n", ":1: jamo wants Korean jamo, a key each (ㄱ to ㅎ, ㅏ to ㅣ), not '한'"),
            ("jamo ㄳ\n", ":1: jamo wants Korean jamo, a key each (ㄱ to ㅎ, ㅏ to ㅣ), not 'ㄳ'"),
            ("jamo ㅎa\n", ":1: jamo wants Korean jamo, a key each (ㄱ to ㅎ, ㅏ to ㅣ), not 'a'"),
            ("jamo \U0001F600\n", ":1: jamo wants Korean jamo, a key each (ㄱ to ㅎ, ㅏ to ㅣ), not '\U0001F600'"),
            ("jamo ㅎ\udce3\udc85\n", ":1: jamo wants UTF-8 text: Korean jamo, a key each"),
            ("jamo \udced\udca0\udc80\n", ":1: jamo wants UTF-8 text: Korean jamo, a key each"),
            ("\n\nshot\n", ":3: shot wants the PNG file"),
            ("shot  \t\n", ":1: shot wants the PNG file"),
            ("wait 1\ntexts \n", ":2: texts wants the file"),
            ("texts a\0.txt\n", ":1: a NUL byte in the line"),
            # A NUL would cut the text typed, or the file written, short.
            ("wait 1\ntext typed\0cut\n", ":2: a NUL byte in the line"),
            ("shot a.png\0.txt\n", ":1: a NUL byte in the line"),
        ]
        for script, message in rows:
            with self.subTest(script=script):
                done = self.run_app(script)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn("kwd-apphost: " + self.path("input.txt") + message, done.stderr)
        done = subprocess.run([TOOL, "--device", self.device, "--input", self.path("missing.txt"), APP],
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 2)
        self.assertIn("missing.txt: cannot be read", done.stderr)
        done = subprocess.run([TOOL, "--device", self.device, "--input", self.folder, APP], capture_output=True,
                              text=True, timeout=60)
        self.assertEqual(done.returncode, 2)
        self.assertIn("cannot be read", done.stderr)

    def test_steps_that_cannot_be_done_fail_the_run(self):
        unwritable = self.path("no-folder/shot.png")
        rows = [
            # A shot that cannot be written stops the script; the app is ended.
            (f"shot {unwritable}\nwait 10\n", [], f"line 1 of the input script: cannot write {unwritable}"),
            (f"texts {unwritable}\nwait 10\n", [], f"line 1 of the input script: cannot write {unwritable}"),
            # The app ends at the tap: the steps after it are not done (the wait may start
            # while the app's loop is coming to its end, and end with it).
            (f"tap {OK_BUTTON[0]} {OK_BUTTON[1]}\nwait 10\nkey BACK\n", [], "the app ended "),
            # The end screen cannot be written.
            ("wait 10\n", ["--screen", unwritable], f"the screen was not saved to {unwritable}"),
            # Taps off the screen: its pixels run from 0 to 479 and 799.
            ("wait 1\ntap 480 10\n", [], "line 2 of the input script: tap 480 10 is off the 480 x 800 screen"),
            ("tap 10 800\n", [], "line 1 of the input script: tap 10 800 is off the 480 x 800 screen"),
            ("tap 99999 99999\n", [], "line 1 of the input script: tap 99999 99999 is off the 480 x 800 screen"),
            # A drag must end on the screen too; nothing is pressed when it does not.
            ("drag 10 10 10 800 4\n", [], "line 1 of the input script: drag to 10 800 is off the 480 x 800 screen"),
            ("hold 480 10 500\n", [], "line 1 of the input script: hold 480 10 is off the 480 x 800 screen"),
            ("pinch 10 10 20 20 20 800 4\n", [], "line 1 of the input script: pinch 20 800 is off the 480 x 800 screen"),
            # A text awaited that never shows, on either clock.
            ("until 100 Nothing  like this\nwait 10\n", [],
             "line 1 of the input script: no text holding 'Nothing  like this' was drawn within 100 ms"),
            ("wait 10\nuntil 5000 Nothing like this\n", ["--virtual-clock"],
             "line 2 of the input script: no text holding 'Nothing like this' was drawn within 5000 ms"),
        ]
        for script, options, message in rows:
            with self.subTest(script=script, options=options):
                done = self.run_app(script, *options)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn("kwd-apphost: " + message, done.stderr)
                self.assertFalse(os.path.exists(unwritable))

    def test_on_the_virtual_clock_only_the_script_moves_time(self):
        # The popup is awaited, not guessed at; then ten minutes pass on the app's clock, in
        # far less than the run's time-out, and the app is still there to draw its texts.
        texts = self.path("texts.txt")
        done = self.run_app(f"until 60000 Service not ready\nwait 600000\nhold 10 10 600000\ntexts {texts}\n",
                            "--virtual-clock")
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(texts, encoding="utf-8") as f:
            self.assertIn("Service not ready try later", f.read())
        # Only a script moves that clock.
        done = self.run_app(None, "--virtual-clock")
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertIn("kwd-apphost: --virtual-clock needs --input", done.stderr)

    def test_a_device_folder_that_cannot_be_made_ends_the_run_with_3(self):
        a_file = self.path("a-file")
        open(a_file, "w").close()
        for device in (a_file, os.path.join(a_file, "device")):
            with self.subTest(device=device):
                done = subprocess.run([TOOL, "--device", device, "--app-id", APP_ID, "--screen", self.path("s.png"),
                                       APP], capture_output=True, text=True, timeout=60)
                self.assertEqual(done.returncode, 3, done.stderr)
                self.assertIn(f"kwd-apphost: the device folder {device} cannot be made", done.stderr)
                self.assertFalse(os.path.exists(self.path("s.png")))

    def test_help_names_its_readme_section(self):
        done = subprocess.run([TOOL, "--help"], capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 0)
        for line in ("--screen FILE.png", "--input FILE", "tap X Y", "drag X Y TX TY N", "hold X Y MS", "key NAME", "text STRING", "keys STRING", "jamo STRING",
                     "turn SIDE", "wait MS", "until MS TEXT", "--virtual-clock",
                     "shot FILE.png", 'tools/README.md, section "kwd-apphost"'):
            self.assertIn(line, done.stdout)


if __name__ == "__main__":
    TOOL, APP, RES = sys.argv[1:4]
    del sys.argv[1:4]
    unittest.main()
