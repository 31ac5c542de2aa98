"""Many command lines of vantor-render in one start (`vantor-render batch`): each answered as
the start of its own would answer it, a subprocess.CompletedProcess with text output."""
import os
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


def with_settings(settings, args):
    """A command line that runs `args` with the variables of `settings` (a dict, or None) set
    for it alone: NAME=VALUE words before them, as the batch takes them."""
    return [f"{name}={value}" for name, value in (settings or {}).items()] + list(args)


def settings_taken_off(args, env):
    """The environment and arguments of a command line alone: its leading NAME=VALUE words
    set in (a copy of) `env`, else this process's environment."""
    env = dict(os.environ if env is None else env)
    while args and "=" in args[0] and args[0].split("=", 1)[0].isidentifier():
        name, value = args[0].split("=", 1)
        env[name] = value
        args = args[1:]
    return env, args


def run_each(tool, commands, env=None):
    """Each command line of `commands` (lists of arguments, leading NAME=VALUE words setting
    variables for that line) run by one start of `tool batch` (in `env`, else this process's
    environment). A batch that ends before its last answer (a sanitizer's report, a crash)
    fails with what the first unanswered line says when started alone."""
    for args in commands:
        assert not any("\t" in a or "\n" in a for a in args), f"{args}: a tab or line feed in an argument"
    lines = "".join("\t".join(args) + "\n" for args in commands).encode()
    done = subprocess.run([tool, "batch"], input=lines, capture_output=True, env=env)
    runs = parsed(done.stdout)
    if done.returncode != 0 or len(runs) != len(commands):
        said = done.stderr.decode(errors="replace")
        if len(runs) < len(commands):
            alone_env, alone_args = settings_taken_off(commands[len(runs)], env)
            alone = subprocess.run([tool, *alone_args], capture_output=True, text=True, env=alone_env)
            said += f"\nits line {commands[len(runs)]} alone: exit {alone.returncode}: {alone.stderr}"
        raise AssertionError(f"vantor-render batch exited {done.returncode} after {len(runs)} of "
                             f"{len(commands)} answers: {said}")
    return [subprocess.CompletedProcess([tool, *args], status, out.decode(errors="replace"),
                                        err.decode(errors="replace"))
            for args, (status, out, err) in zip(commands, runs)]
