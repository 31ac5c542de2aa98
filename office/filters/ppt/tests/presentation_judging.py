"""What the judges of the fixture folder (make_presentations.py's) share: the presentations in
it, what the viewer makes of one, and the reports of the slides judged."""
import os
import subprocess
import sys


EXTENSIONS = (".ppt", ".pptx")


def presentations(folder):
    """The names of the folder's presentations (NAME.ppt or NAME.pptx), sorted."""
    return sorted(os.path.splitext(f)[0] for f in os.listdir(folder) if os.path.splitext(f)[1] in EXTENSIONS)


def presentation_path(folder, name):
    """The file of presentation NAME in the folder: NAME.pptx when there is one, else NAME.ppt."""
    pptx = os.path.join(folder, name + ".pptx")
    return pptx if os.path.exists(pptx) else os.path.join(folder, name + ".ppt")


def viewer_run(viewer, *args):
    """`viewer ARGS...`'s run (stdout and stderr as text)."""
    return subprocess.run([viewer, *args], capture_output=True, text=True, timeout=300)


def known_slides(arguments):
    """The slides given as NAME:N among `arguments` (slides whose failure is known and handed
    on), and the other arguments."""
    known, rest = set(), []
    for argument in arguments:
        name, colon, number = argument.rpartition(":")
        if colon and number.isdigit():
            known.add((name, int(number)))
        else:
            rest.append(argument)
    return known, rest


class Verdicts:
    """The slides judged: a slide fails on any fault; a known slide's faults are shown but pass,
    and a known slide without faults fails, so the list of known slides only shrinks."""

    def __init__(self, known):
        self.known = known
        self.failed = False

    def slide(self, name, number, faults):
        if (name, number) in self.known:
            if faults:
                print("%s %d: known to fail: %s" % (name, number, "; ".join(faults)))
            else:
                print("%s %d: passes now: take it off the known list" % (name, number))
                self.failed = True
            return
        if faults:
            print("%s %d: FAILS: %s" % (name, number, "; ".join(faults)))
            self.failed = True
        else:
            print("%s %d: passes" % (name, number))

    def presentation(self, name, fault):
        print("%s: FAILS: %s" % (name, fault))
        self.failed = True


def judge_all(program, folder, known, judge):
    """Runs `judge(name, verdicts)` on each presentation of `folder`; the exit code."""
    try:
        names = presentations(folder)
    except OSError as error:
        print("%s: %s: %s" % (program, folder, error.strerror), file=sys.stderr)
        return 1
    if not names:
        print("%s: no presentations in %s" % (program, folder), file=sys.stderr)
        return 1
    verdicts = Verdicts(known)
    for name in names:
        judge(name, verdicts)
    return 1 if verdicts.failed else 0


def scratch_judge_main(program, doc, judge):
    """The command line of a judge of a fixture folder through the viewer into a scratch
    folder: FOLDER VIEWER SCRATCH [NAME:N...], the slides named known to fail."""
    if len(sys.argv) < 4 or sys.argv[1] in ("-h", "--help"):
        print(doc)
        return 0 if sys.argv[1:2] in (["-h"], ["--help"]) else 2
    known, rest = known_slides(sys.argv[4:])
    if rest:
        print("%s: not a slide (NAME:N): %s" % (program, " ".join(rest)), file=sys.stderr)
        return 2
    folder, viewer, scratch = sys.argv[1:4]
    os.makedirs(scratch, exist_ok=True)
    return judge_all(program, folder, known, lambda name, verdicts: judge(folder, viewer, scratch, name, verdicts))
