#!/usr/bin/env python3
"""Runs a program on a pseudo-terminal and answers its prompts as a person would type.

    on_terminal.py TRANSCRIPT ANSWERS -- PROGRAM ARGS...

ANSWERS holds one answer a line; each is typed (with Enter) once the program waits at a
prompt, that is once its output ends in ": ". "^D" types the end of input, "^C" an
interrupt. Everything the terminal shows goes to TRANSCRIPT; the exit status is the
program's (128 + N when a signal N ended it). Every wait is bounded.
"""
import os
import pty
import select
import sys
import time

WAIT = 20.0


def main():
    transcript_path, answers_path = sys.argv[1], sys.argv[2]
    command = sys.argv[sys.argv.index("--") + 1:]
    with open(answers_path) as answers_file:
        answers = [line.rstrip("\n") for line in answers_file]
    pid, master = pty.fork()
    if pid == 0:
        os.execvp(command[0], command)
    shown = b""
    answered_at = 0  # the output's length when the last answer was typed
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.1)
        if ready:
            try:
                chunk = os.read(master, 4096)
            except OSError:
                break  # the program ended and closed the terminal
            if not chunk:
                break
            shown += chunk
            continue
        if answers and len(shown) > answered_at and shown.rstrip(b" ").endswith(b":"):
            answer = answers.pop(0)
            keys = {"^D": b"\x04", "^C": b"\x03"}.get(answer, answer.encode() + b"\n")
            os.write(master, keys)
            answered_at = len(shown)
    else:
        os.kill(pid, 9)
    with open(transcript_path, "wb") as transcript:
        transcript.write(shown)
    _, status = os.waitpid(pid, 0)
    if os.WIFSIGNALED(status):
        return 128 + os.WTERMSIG(status)
    return os.WEXITSTATUS(status)


if __name__ == "__main__":
    sys.exit(main())
