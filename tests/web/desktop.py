"""The desktop toytown on the test's X display, driven frame for frame: the frame tap (frame_tap.cpp),
preloaded into the unchanged program, hands over each frame and types the keys the test names
before the next one."""

import os
import subprocess

# X keysym names for the characters the tests type.
KEYSYMS = {"+": "plus", "-": "minus", "Escape": "Escape", "Enter": "Return"}


class DesktopToytown:
    def __init__(self, program, tap, folder):
        frames_out, frames_in = os.pipe()
        keys_out, keys_in = os.pipe()
        env = dict(os.environ, LD_PRELOAD=tap, TOYTOWN_TAP_FRAMES=str(frames_in), TOYTOWN_TAP_KEYS=str(keys_out))
        self.process = subprocess.Popen([program], env=env, cwd=folder, pass_fds=(frames_in, keys_out),
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True)
        os.close(frames_in)
        os.close(keys_out)
        self.frames = os.fdopen(frames_out, "rb")
        self.keys = os.fdopen(keys_in, "w")

    def frame(self):
        """The next frame, as (width, height, RGB bytes), rows bottom to top."""
        header = self.frames.readline().split()
        if len(header) != 3 or header[0] != b"frame":
            raise RuntimeError(f"the desktop program gave no frame: {self.process.communicate(timeout=10)}")
        width, height = int(header[1]), int(header[2])
        return width, height, self.frames.read(width * height * 3)

    def answer(self, keys=()):
        """Lets the program go on to its next frame, typing keys (characters, or Escape) first."""
        self.keys.write(" ".join(KEYSYMS.get(k, k) for k in keys) + "\n")
        self.keys.flush()

    def close(self):
        """Ends the program at its next frame; its exit status, and what it printed (nothing, as ever)."""
        try:
            if self.process.poll() is None:
                self.frame()
            self.keys.write("quit\n")
            self.keys.flush()
        except (BrokenPipeError, RuntimeError):
            pass
        try:
            out, err = self.process.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            out, err = self.process.communicate()
        return self.process.returncode, out + err
