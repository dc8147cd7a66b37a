"""The desktop toytown on the test's X display, driven frame for frame: the frame tap (frame_tap.cpp),
preloaded into the unchanged program, hands over each frame and types the keys the test names
before the next one. What the program prints is read as it comes, so that it never waits on a full
pipe, and kept for the end."""

import os
import select
import subprocess
import threading
import time

# X keysym names for the characters the tests type.
KEYSYMS = {"+": "plus", "-": "minus", "Escape": "Escape", "Enter": "Return"}

# A frame of the town takes llvmpipe well under a second; the first one comes after the program starts.
FRAME_SECONDS = 60


class DesktopToytown:
    def __init__(self, program, tap, folder):
        frames_out, frames_in = os.pipe()
        keys_out, keys_in = os.pipe()
        env = dict(os.environ, LD_PRELOAD=tap, TOYTOWN_TAP_FRAMES=str(frames_in), TOYTOWN_TAP_KEYS=str(keys_out))
        self.process = subprocess.Popen([program], env=env, cwd=folder, pass_fds=(frames_in, keys_out),
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
        os.close(frames_in)
        os.close(keys_out)
        self.frames = frames_out
        self.keys = os.fdopen(keys_in, "w")
        self.said = b""
        self.drain = threading.Thread(target=self.read_output, daemon=True)
        self.drain.start()

    def read_output(self):
        for chunk in iter(lambda: self.process.stdout.read1(4096), b""):
            self.said += chunk

    def read(self, size, end):
        """size bytes of the frame pipe, before the monotonic time end."""
        data = bytearray()
        while len(data) < size:
            left = end - time.monotonic()
            if left <= 0 or not select.select([self.frames], [], [], left)[0]:
                raise TimeoutError(f"the desktop program's frame did not come within {FRAME_SECONDS} s "
                                   f"(it said {self.said!r})")
            chunk = os.read(self.frames, size - len(data))
            if not chunk:
                raise RuntimeError(f"the desktop program gave no frame: it ended with {self.process.poll()}, "
                                   f"saying {self.said!r}")
            data += chunk
        return bytes(data)

    def frame(self):
        """The next frame, as (width, height, RGB bytes), rows bottom to top."""
        end = time.monotonic() + FRAME_SECONDS
        header = b""
        while not header.endswith(b"\n") and len(header) < 64:
            header += self.read(1, end)
        words = header.split()
        if len(words) != 3 or words[0] != b"frame":
            raise RuntimeError(f"the desktop program sent {header!r} instead of a frame")
        width, height = int(words[1]), int(words[2])
        return width, height, self.read(width * height * 3, end)

    def answer(self, keys=()):
        """Lets the program go on to its next frame, typing keys (characters, or Escape) first."""
        self.keys.write(" ".join(KEYSYMS.get(k, k) for k in keys) + "\n")
        self.keys.flush()

    def close(self):
        """Ends the program at its next frame; its exit status, and what it printed (nothing, as ever)."""
        try:
            self.keys.write("quit\n")
            self.keys.flush()
        except BrokenPipeError:
            pass
        # A frame on its way is read and let go, so that the program gets to the answer.
        end = time.monotonic() + FRAME_SECONDS
        while time.monotonic() < end and select.select([self.frames], [], [], end - time.monotonic())[0]:
            if not os.read(self.frames, 1 << 16):
                break
        try:
            self.process.wait(max(end - time.monotonic(), 1))
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.drain.join(10)
        os.close(self.frames)
        self.keys.close()
        return self.process.returncode, self.said
