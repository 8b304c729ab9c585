"""An X display number held as X servers hold one, with no privilege: a lock file /tmp/.X<n>-lock
made whole before it appears (linked in place, as the X server does), and the display's
abstract and named sockets bound, ready to hand to an XWayland that a compositor starts.

Numbers are taken from FIRST_NUMBER up, far above those an Xvfb started with -displayfd counts
up from 0 to, and where mutter starts its own search under GDM: a server of another test can
never meet a number half taken. The one race left, a mutter writing its lock at the moment this
reads it, is met by taking a short lock file for a live one."""

import errno
import os
import socket
import stat

FIRST_NUMBER = 1024
NUMBERS_TRIED = 64
SOCKETS_DIR = "/tmp/.X11-unix"
PID_FIELD = 11  # "%10d\n", as every X server writes it


def lock_path(number):
    return "/tmp/.X%d-lock" % number


def socket_path(number):
    return "%s/X%d" % (SOCKETS_DIR, number)


def unusable_sockets_dir():
    """Why X servers would refuse the machine's socket folder, or None: it must belong to root
    or to us and keep the sticky bit (mutter and KWin check both)."""
    try:
        info = os.lstat(SOCKETS_DIR)
    except FileNotFoundError:
        return None  # made below, as X servers make it
    if not stat.S_ISDIR(info.st_mode):
        return SOCKETS_DIR + " is not a folder"
    if info.st_uid not in (0, os.getuid()):
        return "%s belongs to user %d, neither root nor this user" % (SOCKETS_DIR, info.st_uid)
    if not info.st_mode & stat.S_ISVTX:
        return SOCKETS_DIR + " lacks the sticky bit"
    return None


def holder_alive(path):
    """Whether a lock file names a live process; one being written is taken for live."""
    try:
        with open(path, "rb") as lock:
            field = lock.read(PID_FIELD)
    except FileNotFoundError:
        return False
    if len(field) < PID_FIELD:
        return True
    try:
        pid = int(field)
    except ValueError:
        return True
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass
    return True


def try_lock(number):
    """The lock file of one number made ours; False where a live holder has it."""
    path = lock_path(number)
    staging = "/tmp/.tX%d-lock.%d" % (number, os.getpid())
    with open(staging, "w") as lock:
        lock.write("%10d\n" % os.getpid())
    os.chmod(staging, 0o444)
    try:
        for _ in range(2):
            try:
                os.link(staging, path)
                return True
            except FileExistsError:
                if holder_alive(path):
                    return False
                # A stale lock: its holder is gone. Another user's, in the sticky /tmp, stays.
                try:
                    os.unlink(path)
                except FileNotFoundError:
                    pass
                except PermissionError:
                    return False
        return False
    finally:
        os.unlink(staging)


def listening(address):
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        server.bind(address)
        server.listen(64)
    except OSError:
        server.close()
        raise
    return server


class HeldDisplay:
    """A display number, its lock and its two listening sockets; let go on close()."""

    def __init__(self, first=FIRST_NUMBER):
        if not os.path.isdir(SOCKETS_DIR):
            os.makedirs(SOCKETS_DIR, exist_ok=True)
            os.chmod(SOCKETS_DIR, 0o1777)
        for number in range(first, first + NUMBERS_TRIED):
            if not try_lock(number):
                continue
            try:
                self.abstract = listening("\0" + socket_path(number))
            except OSError as error:
                if error.errno != errno.EADDRINUSE:
                    raise
                os.unlink(lock_path(number))
                continue
            # A socket file left by a server gone is ours to replace, now that we hold the lock;
            # another user's stays, and the number is left to it.
            try:
                os.unlink(socket_path(number))
            except FileNotFoundError:
                pass
            except PermissionError:
                self.abstract.close()
                os.unlink(lock_path(number))
                continue
            self.named = listening(socket_path(number))
            self.number = number
            self.name = ":%d" % number
            return
        raise RuntimeError("no free X display number from %d to %d" % (first, first + NUMBERS_TRIED - 1))

    def fds(self):
        return (self.abstract.fileno(), self.named.fileno())

    def close(self):
        self.abstract.close()
        self.named.close()
        for path in (socket_path(self.number), lock_path(self.number)):
            try:
                os.unlink(path)
            except FileNotFoundError:
                pass
