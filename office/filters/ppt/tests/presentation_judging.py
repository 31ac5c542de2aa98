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


def files_named(suffix):
    """The names of a folder's files that end in `suffix`, the suffix taken off, sorted: a
    `names` of judge_all's."""
    return lambda folder: sorted(f[: -len(suffix)] for f in os.listdir(folder) if f.endswith(suffix))


def judge_all(program, folder, known, judge, names=presentations):
    """Runs `judge(name, verdicts)` on each of `names(folder)` (by default the folder's
    presentations); the exit code."""
    try:
        found = names(folder)
    except OSError as error:
        print("%s: %s: %s" % (program, folder, error.strerror), file=sys.stderr)
        return 1
    if not found:
        print("%s: no presentations in %s" % (program, folder), file=sys.stderr)
        return 1
    verdicts = Verdicts(known)
    for name in found:
        judge(name, verdicts)
    return 1 if verdicts.failed else 0


def command_line(program, doc, count):
    """A judge's command line: `count` operands, then the slides known to fail as NAME:N.
    The operands and the known slides, or the exit code where the line asked for help or is
    wrong (the usage or the fault printed)."""
    if len(sys.argv) < count + 1 or sys.argv[1] in ("-h", "--help"):
        print(doc)
        return None, None, 0 if sys.argv[1:2] in (["-h"], ["--help"]) else 2
    known, rest = known_slides(sys.argv[count + 1:])
    if rest:
        print("%s: not a slide (NAME:N): %s" % (program, " ".join(rest)), file=sys.stderr)
        return None, None, 2
    return sys.argv[1:count + 1], known, None


def folder_judge_main(program, doc, judge, names):
    """The command line of a judge of a folder alone: FOLDER [NAME:N...], `judge(folder,
    name, verdicts)` run on each of `names(folder)`."""
    operands, known, code = command_line(program, doc, 1)
    if operands is None:
        return code
    folder = operands[0]
    return judge_all(program, folder, known, lambda name, verdicts: judge(folder, name, verdicts), names)


def scratch_judge_main(program, doc, judge):
    """The command line of a judge of a fixture folder through the viewer into a scratch
    folder: FOLDER VIEWER SCRATCH [NAME:N...], the slides named known to fail."""
    operands, known, code = command_line(program, doc, 3)
    if operands is None:
        return code
    folder, viewer, scratch = operands
    os.makedirs(scratch, exist_ok=True)
    return judge_all(program, folder, known, lambda name, verdicts: judge(folder, viewer, scratch, name, verdicts))
