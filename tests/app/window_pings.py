"""Pings a window as a window manager does (_NET_WM_PING in a WM_PROTOCOLS client message) from an
X connection of its own, every PERIOD seconds, and dates each answer: a window that does not
answer is one whose thread is busy. Qt answers on the window's thread by sending the message
back to the root window.

Needs Debian's python3-xlib."""

import threading
import time

from Xlib import X, display as xdisplay
from Xlib.protocol import event as xevent

PERIOD = 0.1


class Pinger:
    def __init__(self, display_name, window_id):
        self.display = xdisplay.Display(display_name)
        self.root = self.display.screen().root
        # Qt sends the answer to the root for StructureNotify and SubstructureRedirect; the
        # latter is the window manager's alone.
        self.root.change_attributes(event_mask=X.StructureNotifyMask)
        self.window = self.display.create_resource_object("window", window_id)
        self.protocols = self.display.intern_atom("WM_PROTOCOLS")
        self.ping = self.display.intern_atom("_NET_WM_PING")
        self.sent = {}       # ping number: when it was sent
        self.answered = {}   # ping number: when its answer came
        self.lock = threading.Lock()
        self.stopping = False
        self.next_at = time.monotonic()
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _send(self, number):
        message = xevent.ClientMessage(window=self.window, client_type=self.protocols,
                                       data=(32, [self.ping, number, self.window.id, 0, 0]))
        self.window.send_event(message, event_mask=X.NoEventMask)
        self.display.flush()

    def _run(self):
        number = 1
        while not self.stopping:
            now = time.monotonic()
            if now >= self.next_at:
                with self.lock:
                    self.sent[number] = now
                self._send(number)
                number += 1
                self.next_at = now + PERIOD
            # Poll the connection; python-xlib reads the socket only inside its calls.
            while self.display.pending_events():
                event = self.display.next_event()
                if event.type == X.ClientMessage and event.client_type == self.protocols:
                    _, values = event.data
                    if values[0] == self.ping:
                        with self.lock:
                            self.answered.setdefault(values[1], time.monotonic())
            time.sleep(0.005)

    def stop(self):
        self.stopping = True
        self.thread.join()
        self.display.close()

    def ping_now(self):
        """Pings at once: sent after a click, the round trip is how long the click's handling
        held the window."""
        self.next_at = 0.0

    def answered_since(self, moment):
        """Whether a ping sent after `moment` has been answered: the window's thread has dealt
        with everything the X server queued for it before then."""
        with self.lock:
            return any(sent > moment and number in self.answered for number, sent in self.sent.items())

    def longest_wait(self, since=0.0, until=float("inf")):
        """The longest round trip, a ping still unanswered counting the time it has waited so
        far, of the pings sent of the pings sent between two moments."""
        now = time.monotonic()
        with self.lock:
            waits = [self.answered.get(number, now) - sent for number, sent in self.sent.items()
                     if since <= sent < until]
        return max(waits, default=0.0)
