"""changeres, the real program, against a peer on a Wayland socket that
answers the first request with a protocol error (wl_display.error) whose text
carries terminal escapes: what a compositor sends is outside input, and none
of it may reach the terminal raw."""

import os
import socket
import struct
import subprocess
import tempfile
import threading
import unittest

CHANGERES = os.path.join(os.environ["CHANGE_RESOLUTION_BIN_DIR"], "changeres")
GONE = 3
# A title change, a bell, a screen clear and a C1 control sequence.
HOSTILE = "\x1b]0;owned\x07\x1b[2J\x9b31m\x07 bad request"


def wl_display_error(code, message):
    """wl_display.error (object 1, event 0): the object, the code and the text."""
    text = message.encode() + b"\0"
    text += b"\0" * (-len(text) % 4)
    body = struct.pack("=III", 1, code, len(message.encode()) + 1) + text
    return struct.pack("=II", 1, ((8 + len(body)) << 16) | 0) + body


class Peer:
    """Listens at path; answers whatever comes first with the error, then
    closes."""

    def __init__(self, path):
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(path)
        self.listener.listen(4)
        self.listener.settimeout(0.2)
        self.stopped = threading.Event()
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        while not self.stopped.is_set():
            try:
                connection, _ = self.listener.accept()
            except TimeoutError:
                continue
            except OSError:
                return
            with connection:
                connection.settimeout(10)
                try:
                    connection.recv(4096)
                    connection.sendall(wl_display_error(1, HOSTILE))
                except OSError:
                    pass

    def close(self):
        self.stopped.set()
        self.thread.join(timeout=30)
        self.listener.close()


class HostileCompositorText(unittest.TestCase):
    def test_the_text_of_a_protocol_error_does_not_reach_the_terminal(self):
        with tempfile.TemporaryDirectory() as runtime:
            os.chmod(runtime, 0o700)
            peer = Peer(os.path.join(runtime, "wayland-hostile"))
            environment = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
            environment.update(XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY="wayland-hostile",
                               XDG_CURRENT_DESKTOP="sway", XDG_CONFIG_HOME=os.path.join(runtime, "config"))
            try:
                for args in (("list",), ("displays",), ("set", "800x600, 32 Bits, 60 Hz")):
                    with self.subTest(args=args):
                        run = subprocess.run([CHANGERES, *args], capture_output=True, env=environment, timeout=60)
                        self.assertEqual(run.returncode, GONE, run.stderr)
                        self.assertEqual(run.stdout, b"")
                        # The peer's error, not a display that was never reached.
                        self.assertEqual(run.stderr, b"changeres: the display server went away\n")
                        for control in (b"\x1b", b"\x07", "\x9b".encode()):
                            self.assertNotIn(control, run.stderr)
                        self.assertNotIn(b"owned", run.stderr)
            finally:
                peer.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
