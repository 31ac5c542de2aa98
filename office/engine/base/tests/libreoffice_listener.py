"""One headless LibreOffice that converts every document a test program hands it to PDF, so
that the program pays for one LibreOffice start instead of one per conversion. A judge script
may import Listener to do the same for its own conversions, to any format.

LibreOffice is started on first use with a profile folder of its own under TMPDIR, listening
on a pipe named after this process, and driven over UNO. It lives as long as this process,
which lives as long as the test program: the program closing this process's standard input
(its end, a crash included) ends both, and so does the program going away (the kernel's
parent-death signal, on this process and on LibreOffice's).

Requests come on standard input, a line each: the import filter (empty for LibreOffice's own
choice), the output folder, then the documents, separated by tabs. Each document's PDF is
written into the folder under the document's base name, as `soffice --convert-to pdf` names
it. The answer is a line per document, "ok" or "failed CAUSE". When LibreOffice cannot be
started or reached, every answer from then on is the one line "error CAUSE".
"""

import contextlib
import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

import uno
from com.sun.star.beans import PropertyValue

PR_SET_PDEATHSIG = 1
# LibreOffice itself, not its launcher script: the launcher's splash process would pass the
# parent-death signal to nobody, as the program is its child.
PROGRAM = "/usr/lib/libreoffice/program/soffice.bin"
# Generous: a first start on a fresh profile, on two cores loaded by other tests.
START_SECONDS = 120
# One document's load and store, and LibreOffice's own end: beyond this LibreOffice is taken
# to hang, and is killed (to be started again for the next document).
CONVERT_SECONDS = 240
STOP_SECONDS = 30
# LibreOffice's status when it asks to be started again (as it does once on a fresh profile).
RESTART_STATUS = 81


def die_with_parent(parent, signal_number):
    """Has the kernel signal this process when `parent` goes (or if it already has)."""
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal_number)
    if os.getppid() != parent:
        os._exit(1)


def property_values(**values):
    out = []
    for name, value in values.items():
        prop = PropertyValue()
        prop.Name = name
        prop.Value = value
        out.append(prop)
    return tuple(out)


# The PDF export filter of each kind of document, as --convert-to pdf picks it.
PDF_FILTERS = (
    ("com.sun.star.text.GenericTextDocument", "writer_pdf_Export"),
    ("com.sun.star.sheet.SpreadsheetDocument", "calc_pdf_Export"),
    ("com.sun.star.presentation.PresentationDocument", "impress_pdf_Export"),
    ("com.sun.star.drawing.DrawingDocument", "draw_pdf_Export"),
)


class Listener:
    def __init__(self, program, convert_seconds=CONVERT_SECONDS):
        self.program = program
        self.convert_seconds = convert_seconds
        self.process = None
        self.desktop = None
        self.profile = None
        self.error = None

    def start(self):
        """Starts LibreOffice and connects to it; on failure keeps the cause in self.error."""
        if not os.access(self.program, os.X_OK):
            self.error = self.program + " is missing (scripts/install-deps installs LibreOffice)"
            return
        self.profile = tempfile.mkdtemp(prefix="libreoffice-listener-")
        # LibreOffice's own temporary folder inside the profile: one it leaves as it is killed
        # goes with the profile.
        os.mkdir(os.path.join(self.profile, "tmp"))
        name = "vorn-libreoffice-%d" % os.getpid()
        me = os.getpid()
        for _ in range(3):
            self.spawn(name, me)
            if self.error is not None or self.connect(name):
                return
        self.error = "LibreOffice asked to be started again three times"

    def spawn(self, name, me):
        try:
            self.process = subprocess.Popen(
                [self.program, "-env:UserInstallation=" + uno.systemPathToFileUrl(self.profile), "--headless",
                 "--invisible", "--nologo", "--norestore", "--nodefault", "--nolockcheck",
                 "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % name],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                env=dict(os.environ, TMPDIR=os.path.join(self.profile, "tmp")),
                preexec_fn=lambda: die_with_parent(me, signal.SIGKILL))
        except OSError as e:
            self.error = "cannot start %s: %s" % (self.program, e)

    def connect(self, name):
        """True once connected or failed for good (self.error), False when LibreOffice asked to
        be started again."""
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        deadline = time.monotonic() + START_SECONDS
        while True:
            try:
                context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % name)
                self.desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop",
                                                                                context)
                return True
            except Exception as e:  # the bridge raises NoConnectException until LibreOffice listens
                status = self.process.poll()
                if status == RESTART_STATUS:
                    return False
                if status is not None:
                    self.error = "LibreOffice exited with status %d before it listened" % status
                    return True
                if time.monotonic() > deadline:
                    self.error = "LibreOffice did not listen within %d s: %s" % (START_SECONDS, e)
                    return True
                time.sleep(0.05)

    def convert(self, document, folder, infilter, target=None):
        """Converts `document` into `folder` under its base name: to PDF by its kind's PDF export,
        or to `target` ("EXTENSION:FILTER", as --convert-to takes it). "ok" or "failed CAUSE"."""
        base = os.path.splitext(os.path.basename(document))[0]
        extension, _, export = (target or "pdf:").partition(":")
        target_path = os.path.join(folder, base + "." + extension)
        load = {"Hidden": True, "ReadOnly": True}
        if infilter:
            # "NAME:OPTIONS" as --infilter takes it.
            filter_name, _, options = infilter.partition(":")
            load["FilterName"] = filter_name
            if options:
                load["FilterOptions"] = options
        with self.bounded(self.convert_seconds) as overran:
            answer = self.load_and_store(document, load, export, target_path)
        if self.process.poll() is None:
            return answer
        # LibreOffice gone (crashed, or killed as it hung): the next document starts it again.
        cause = ("did not finish converting %s within %d s" % (document, self.convert_seconds)
                 if overran else "ended (status %d) while converting %s" % (self.process.returncode, document))
        self.forget()
        return "failed LibreOffice " + cause

    @contextlib.contextmanager
    def bounded(self, seconds):
        """Kills LibreOffice if the block takes longer than `seconds`; yields a list that is
        true once it did."""
        overran = []

        def kill():
            overran.append(True)
            self.process.kill()

        timer = threading.Timer(seconds, kill)
        timer.daemon = True
        timer.start()
        try:
            yield overran
        finally:
            timer.cancel()

    def forget(self):
        """After LibreOffice's end: its profile removed, the next conversion starting it again."""
        self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
        self.process = self.desktop = self.profile = None

    def load_and_store(self, document, load, export, target_path):
        try:
            component = self.desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(document)),
                                                          "_blank", 0, property_values(**load))
        except Exception as e:
            return "failed cannot load %s: %s" % (document, e)
        if component is None:
            return "failed cannot load " + document
        try:
            if not export:
                export = next((f for service, f in PDF_FILTERS if component.supportsService(service)), None)
            if export is None:
                return "failed no PDF export for " + document
            component.storeToURL(uno.systemPathToFileUrl(os.path.abspath(target_path)),
                                 property_values(FilterName=export))
            return "ok"
        except Exception as e:
            return "failed cannot write %s: %s" % (target_path, e)
        finally:
            try:
                component.close(True)
            except Exception:  # LibreOffice gone: convert names its end
                pass

    def ready(self):
        """Starts LibreOffice unless it runs (again, after a crash); False, the cause in
        self.error, when it cannot."""
        if self.desktop is None and self.error is None:
            self.start()
        return self.error is None

    def converted(self, document, folder, infilter="", target=None):
        """As convert, raising ConversionError with the cause when it fails."""
        if not self.ready():
            raise ConversionError(self.error)
        answer = self.convert(document, folder, infilter, target)
        if answer != "ok":
            raise ConversionError(answer[len("failed "):])

    def stop(self):
        if self.process is not None:
            # A hung LibreOffice would never answer terminate: bounded as a conversion is.
            with self.bounded(STOP_SECONDS):
                if self.desktop is not None:
                    try:
                        self.desktop.terminate()
                    except Exception:  # already gone: the bridge drops as LibreOffice exits
                        pass
                self.process.wait()
        if self.profile is not None:
            shutil.rmtree(self.profile, ignore_errors=True)


class ConversionError(RuntimeError):
    """LibreOffice could not be started, or could not convert a document: the cause."""


@contextlib.contextmanager
def started(program=PROGRAM):
    """For a judge script's own conversions: a started Listener whose `converted(...)` raises
    ConversionError where `convert` answers a failure, stopped at the end of the block.
    Raises ConversionError naming the cause when LibreOffice cannot start."""
    listener = Listener(program)
    try:
        if not listener.ready():
            raise ConversionError(listener.error)
        yield listener
    finally:
        listener.stop()


def program_gone(parent):
    """The parent-death signal. It also comes when only the thread that started this process
    ends, the program living on (its next thread is the parent then): that is no end."""
    if os.getppid() != parent:
        sys.exit(1)  # LibreOffice is stopped and its profile removed, as at a normal end


def main():
    if len(sys.argv) not in (2, 3, 4):
        sys.exit("usage: libreoffice_listener.py PARENT_PID [PROGRAM [CONVERT_SECONDS]] (requests on standard input)")
    parent = int(sys.argv[1])
    die_with_parent(parent, signal.SIGTERM)
    listener = Listener(sys.argv[2] if len(sys.argv) > 2 and sys.argv[2] else PROGRAM,
                        int(sys.argv[3]) if len(sys.argv) > 3 else CONVERT_SECONDS)
    signal.signal(signal.SIGTERM, lambda *_: program_gone(parent))
    try:
        for line in sys.stdin:
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 3:
                answer = ["failed malformed request"]
            else:
                answer = []
                for document in fields[2:]:
                    if not listener.ready():
                        answer.append("error " + listener.error)
                        break
                    answer.append(listener.convert(document, fields[1], fields[0]))
            sys.stdout.write("".join(a.replace("\n", " ") + "\n" for a in answer))
            sys.stdout.flush()
    finally:
        listener.stop()


if __name__ == "__main__":
    main()
