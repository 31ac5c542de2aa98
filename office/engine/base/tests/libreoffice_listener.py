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
import time

import uno
from com.sun.star.beans import PropertyValue

PR_SET_PDEATHSIG = 1
# LibreOffice itself, not its launcher script: the launcher's splash process would pass the
# parent-death signal to nobody, as the program is its child.
PROGRAM = "/usr/lib/libreoffice/program/soffice.bin"
START_SECONDS = 60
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
    def __init__(self, program):
        self.program = program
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
            component.close(True)

    def converted(self, document, folder, infilter="", target=None):
        """As convert, raising ConversionError with the cause when it fails."""
        answer = self.convert(document, folder, infilter, target)
        if answer != "ok":
            raise ConversionError(answer[len("failed "):])

    def stop(self):
        if self.desktop is not None:
            try:
                self.desktop.terminate()
            except Exception:  # already gone: the bridge drops as LibreOffice exits
                pass
        if self.process is not None:
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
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
        listener.start()
        if listener.error is not None:
            raise ConversionError(listener.error)
        yield listener
    finally:
        listener.stop()


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: libreoffice_listener.py PARENT_PID [PROGRAM] (requests on standard input)")
    die_with_parent(int(sys.argv[1]), signal.SIGTERM)
    listener = Listener(sys.argv[2] if len(sys.argv) == 3 else PROGRAM)
    # The program gone: LibreOffice is stopped and its profile removed, as at a normal end.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        for line in sys.stdin:
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 3:
                answer = ["failed malformed request"]
            else:
                if listener.desktop is None and listener.error is None:
                    listener.start()
                if listener.error is not None:
                    answer = ["error " + listener.error]
                else:
                    answer = [listener.convert(d, fields[1], fields[0]) for d in fields[2:]]
            sys.stdout.write("".join(a.replace("\n", " ") + "\n" for a in answer))
            sys.stdout.flush()
    finally:
        listener.stop()


if __name__ == "__main__":
    main()
