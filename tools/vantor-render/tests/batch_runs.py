"""Many command lines of vantor-render in one start (`vantor-render batch`): each answered as
the start of its own would answer it, a subprocess.CompletedProcess with text output."""
import subprocess


def parsed(answers):
    """The answers of `batch`: [(status, out bytes, err bytes)], as far as they are whole."""
    runs = []
    at = 0
    while at < len(answers):
        end = answers.find(b"\n", at)
        if end < 0:
            break
        words = answers[at:end].split()
        if len(words) != 6 or words[0::2] != [b"status", b"out", b"err"]:
            raise AssertionError(f"not an answer of batch: {answers[at:end][:80]!r}")
        status, out, err = int(words[1]), int(words[3]), int(words[5])
        if end + 1 + out + err > len(answers):
            break
        body = answers[end + 1:end + 1 + out + err]
        runs.append((status, body[:out], body[out:]))
        at = end + 1 + out + err
    return runs


def run_each(tool, commands, env=None):
    """Each command line of `commands` (lists of arguments) run by one start of `tool batch`
    (in `env`, else this process's environment). A batch that ends before its last answer (a
    sanitizer's report, a crash) fails with what the first unanswered line says when started
    alone."""
    for args in commands:
        assert not any("\t" in a or "\n" in a for a in args), f"{args}: a tab or line feed in an argument"
    lines = "".join("\t".join(args) + "\n" for args in commands).encode()
    done = subprocess.run([tool, "batch"], input=lines, capture_output=True, env=env)
    runs = parsed(done.stdout)
    if done.returncode != 0 or len(runs) != len(commands):
        said = done.stderr.decode(errors="replace")
        if len(runs) < len(commands):
            alone = subprocess.run([tool, *commands[len(runs)]], capture_output=True, text=True, env=env)
            said += f"\nits line {commands[len(runs)]} alone: exit {alone.returncode}: {alone.stderr}"
        raise AssertionError(f"vantor-render batch exited {done.returncode} after {len(runs)} of "
                             f"{len(commands)} answers: {said}")
    return [subprocess.CompletedProcess([tool, *args], status, out.decode(errors="replace"),
                                        err.decode(errors="replace"))
            for args, (status, out, err) in zip(commands, runs)]
