#!/usr/bin/env python3
"""Sends the game a stop signal at a moment known to be early in main:
while its first message (about its settings file) waits to be written to a
standard error that is a full pipe. Then reads that pipe, and prints the
game's exit status (negative: the signal that killed it) and, on the lines
after, what the game wrote to standard error.

Usage: stop_at_start.py SIGNAL SETTINGS_FILE GAME [ARG...]
"""
import ctypes
import os
import signal
import struct
import subprocess
import sys
import time

IN_OPEN = 0x20


def state(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return "gone"


def main():
    signum = getattr(signal, "SIG" + sys.argv[1])
    settings = sys.argv[2]
    libc = ctypes.CDLL(None, use_errno=True)
    watch = libc.inotify_init1(os.O_CLOEXEC)
    if watch < 0 or libc.inotify_add_watch(watch, settings.encode(), IN_OPEN) < 0:
        sys.exit("cannot watch " + settings)

    # A pipe filled to the brim: the game's first write to it waits.
    reader, writer = os.pipe()
    os.set_blocking(writer, False)
    filled = 0
    for chunk in (4096, 1):
        try:
            while True:
                filled += os.write(writer, b"x" * chunk)
        except BlockingIOError:
            pass
    os.set_blocking(writer, True)
    game = subprocess.Popen(sys.argv[3:], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=writer)
    os.close(writer)

    # The settings file read, then the game asleep: in that write.
    while not struct.unpack_from("iIII", os.read(watch, 4096))[1] & IN_OPEN:
        pass
    while state(game.pid) not in ("S", "gone"):
        time.sleep(0.001)
    game.send_signal(signum)

    said = b""
    while True:
        data = os.read(reader, 65536)
        if not data:
            break
        said += data
    status = game.wait()
    print(status)
    sys.stdout.write(said[filled:].decode(errors="replace"))


main()
