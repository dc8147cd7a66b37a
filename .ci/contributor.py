#!/usr/bin/env python3
"""A contributor at a terminal, for CI: runs a command as ACCOUNT on a terminal of its own (a pty),
answers sudo's password prompt once, and fails the run should sudo ask again. With --interrupt, it
presses Ctrl-C some seconds after a line of the output matches. Meanwhile it watches every process's
command line for the value of SECRET, which the account has in its environment: it must never be
there.

usage: contributor.py ACCOUNT PASSWORD_FILE SECRET_FILE [--interrupt REGEX SECONDS] -- COMMAND
Exits with the command's status, or 1 for a second password prompt or the secret on a command line.
"""

import argparse
import os
import pty
import re
import select
import signal
import subprocess
import sys
import threading
import time

PROMPT = re.compile(rb"\[sudo\] password for [^:]*: ?$")


def watch_command_lines(secret, found, done):
    """Every process's command line, read over and over until done, for the secret."""
    needle = secret.encode()
    while not done.is_set():
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    line = f.read()
            except OSError:
                continue
            if needle in line:
                found.append(line.replace(b"\0", b" ").decode(errors="replace")[:300])
        time.sleep(0.2)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("account")
    parser.add_argument("password_file")
    parser.add_argument("secret_file")
    parser.add_argument("--interrupt", nargs=2, metavar=("REGEX", "SECONDS"))
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    password = open(args.password_file).read().strip().encode()
    secret = open(args.secret_file).read().strip()

    found, done = [], threading.Event()
    watcher = threading.Thread(target=watch_command_lines, args=(secret, found, done), daemon=True)
    watcher.start()

    pid, terminal = pty.fork()
    if pid == 0:
        os.execvp("runuser", ["runuser", "--login", "--pty", args.account, "--command", " ".join(args.command)])
    prompts, line, interrupt_at, failure = 0, b"", None, None
    while True:
        if interrupt_at and time.monotonic() >= interrupt_at:
            print("\n[contributor.py] pressing Ctrl-C", flush=True)
            os.write(terminal, b"\x03")
            interrupt_at = None
        ready, _, _ = select.select([terminal], [], [], 1.0)
        if not ready:
            continue
        try:
            chunk = os.read(terminal, 65536)
        except OSError:  # the terminal closed: the command has ended
            break
        if not chunk:
            break
        sys.stdout.buffer.write(chunk)
        sys.stdout.flush()
        line = (line + chunk).rsplit(b"\n", 1)[-1][-200:]
        if PROMPT.search(line):
            prompts += 1
            line = b""
            if prompts > 1:
                failure = "sudo asked for the password a second time"
                os.killpg(os.getpgid(pid), signal.SIGKILL)
                subprocess.run(["pkill", "-KILL", "-u", args.account])
                break
            os.write(terminal, password + b"\n")
        if args.interrupt and interrupt_at is None and re.search(args.interrupt[0].encode(), chunk):
            interrupt_at = time.monotonic() + float(args.interrupt[1])
            args.interrupt = None
    _, status = os.waitpid(pid, 0)
    done.set()
    watcher.join()
    if found:
        failure = "the secret in the environment was on a command line: " + found[0]
    if failure:
        print(f"\n[contributor.py] FAILED: {failure}", flush=True)
        return 1
    print(f"\n[contributor.py] the password asked {prompts} times; the secret on no command line", flush=True)
    code = os.waitstatus_to_exitcode(status)
    return code if code >= 0 else 128 - code


if __name__ == "__main__":
    sys.exit(main())
