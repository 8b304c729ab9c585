#!/usr/bin/python3
"""The X display number held by its lock file: free numbers taken, live and half-written locks
left alone, stale ones taken over, all let go on close. On numbers of its own, far above any a
test's server uses."""

import os
import socket
import subprocess
import unittest

import x_display_lock as lock

FIRST = 4096 + os.getpid() % 900 * lock.NUMBERS_TRIED


def write_lock(number, text):
    with open(lock.lock_path(number), "w") as held:
        held.write(text)


def dead_pid():
    child = subprocess.Popen(["true"])
    child.wait()
    return child.pid


class HeldDisplayTest(unittest.TestCase):
    def tearDown(self):
        for number in range(FIRST, FIRST + 4):
            for path in (lock.lock_path(number), lock.socket_path(number)):
                if os.path.exists(path):
                    os.unlink(path)

    def hold(self):
        held = lock.HeldDisplay(first=FIRST)
        self.addCleanup(held.close)
        return held

    def test_a_free_number_is_locked_and_listened_on(self):
        held = self.hold()
        self.assertEqual(held.number, FIRST)
        with open(lock.lock_path(FIRST)) as written:
            self.assertEqual(written.read(), "%10d\n" % os.getpid())
        for address in ("\0" + lock.socket_path(FIRST), lock.socket_path(FIRST)):
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as client:
                client.connect(address)

    def test_numbers_others_hold_are_passed_over(self):
        cases = {
            "a live holder": "%10d\n" % os.getppid(),
            "a lock still being written": "",
            "a lock whose holder cannot be read": "not a pid\n",
        }
        for what, text in cases.items():
            with self.subTest(what):
                write_lock(FIRST, text)
                held = lock.HeldDisplay(first=FIRST)
                self.assertEqual(held.number, FIRST + 1)
                held.close()
                os.unlink(lock.lock_path(FIRST))

    def test_a_stale_lock_and_socket_are_taken_over(self):
        write_lock(FIRST, "%10d\n" % dead_pid())
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as gone:
            gone.bind(lock.socket_path(FIRST))
        self.assertEqual(self.hold().number, FIRST)

    def test_closing_lets_the_number_go(self):
        held = lock.HeldDisplay(first=FIRST)
        held.close()
        self.assertFalse(os.path.exists(lock.lock_path(FIRST)))
        self.assertFalse(os.path.exists(lock.socket_path(FIRST)))
        self.assertEqual(self.hold().number, FIRST)


if __name__ == "__main__":
    unittest.main()
