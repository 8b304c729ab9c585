#!/usr/bin/env python3
"""The program as installed: into a scratch prefix, then checked as a user and a packager see it.

Usage: install_test.py install BUILD_DIR PREFIX
       install_test.py files             PREFIX VERSION   metadata, --help/--version, the package built from source
       install_test.py greeting          PREFIX           the installed program heard from another folder
(greeting needs PULSE_SERVER pointing at a server with the null sink "cap" in u8.)"""

import gzip
import os
import pathlib
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
import program_session as session  # noqa: E402  Xvfb, the sink recorder, clicks

ICON_SIZES_PX = (16, 22, 24, 32, 48, 64, 128, 256)
SILENCE = 128
# A play that fails over to the alert says so on stderr, naming the file or the alert.
MISSING_FILE_MARKS = ("TEST.wav", "cannot play", "alert")
# Without a display, Qt's xcb platform aborts: these must answer before it starts.
NO_DISPLAY = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
NO_DISPLAY["QT_QPA_PLATFORM"] = "xcb"


def fail(message):
    session.fail(message)


# lintian takes a minute or more on a busy machine; building the package, much longer.
TOOL_TIMEOUT = 300.0
PACKAGE_BUILD_TIMEOUT = 3000.0
SOURCE_DIR = pathlib.Path(__file__).resolve().parent.parent.parent


def run(*command, **options):
    result = subprocess.run(command, capture_output=True, text=True, timeout=TOOL_TIMEOUT, **options)
    return result.returncode, result.stdout + result.stderr


def install(build_dir, prefix):
    shutil.rmtree(prefix, ignore_errors=True)
    code, output = run("cmake", "--install", build_dir, "--prefix", prefix)
    if code != 0:
        fail("cmake --install failed:\n" + output)
    print("installed into " + prefix)


def installed_files(prefix):
    return sorted(str(p.relative_to(prefix)) for p in pathlib.Path(prefix).rglob("*") if not p.is_dir())


def check_metadata(prefix, version):
    share = pathlib.Path(prefix, "share")
    for tool, pattern in ((["desktop-file-validate"], "applications/*.desktop"),
                          (["appstreamcli", "validate", "--no-net"], "metainfo/*.metainfo.xml")):
        files = sorted(share.glob(pattern))
        if len(files) != 1:
            fail("expected one %s, found %s" % (pattern, [str(f) for f in files]))
        code, output = run(*tool, str(files[0]))
        print("%s %s: %s" % (tool[0], files[0].name, output.strip() or "no remarks"))
        if code != 0:
            fail(tool[0] + " rejects " + files[0].name)
    release = ElementTree.parse(next(share.glob("metainfo/*.xml"))).find("releases/release")
    if release is None or release.get("version") != version:
        fail("the newest release in the metainfo is not " + version)
    with gzip.open(share / "doc/tonegen/changelog.gz", "rt") as changelog:
        if "(%s)" % version not in changelog.readline():
            fail("the changelog's newest entry is not " + version)
    for size in ICON_SIZES_PX:
        png = share / ("icons/hicolor/%dx%d/apps/tonegen.png" % (size, size))
        width, height = struct.unpack(">II", png.read_bytes()[16:24])
        if (width, height) != (size, size):
            fail("%s is %dx%d" % (png, width, height))


def check_command_line(prefix, version):
    program = os.path.join(prefix, "bin", "tonegen")
    for argument, expected in (("--version", "tonegen %s\n" % version), ("--help", "Usage: tonegen")):
        result = subprocess.run([program, argument], env=NO_DISPLAY, capture_output=True, text=True,
                                timeout=session.TIMEOUT)
        if result.returncode != 0 or not result.stdout.startswith(expected):
            fail("%s: status %d, printed %r" % (argument, result.returncode, result.stdout + result.stderr))
    print("--help and --version answer without a display")


def check_package(prefix, version):
    """The package as `make package` builds it, less the tests that `make test` runs anyway."""
    arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True, check=True).stdout.strip()
    with tempfile.TemporaryDirectory() as scratch:
        env = dict(os.environ, DEB_BUILD_OPTIONS="nocheck")
        result = subprocess.run([str(SOURCE_DIR / "scripts/build-package"), arch, scratch], env=env,
                                capture_output=True, text=True, timeout=PACKAGE_BUILD_TIMEOUT)
        deb = os.path.join(scratch, "tonegen_%s_%s.deb" % (version, arch))
        if result.returncode != 0 or not os.path.exists(deb):
            fail("dpkg-buildpackage made no package:\n" + (result.stdout + result.stderr)[-5000:])
        _, listing = run("dpkg-deb", "--contents", deb)
        packaged = sorted(line.split()[-1].removeprefix("./usr/") for line in listing.splitlines()
                          if not line.startswith("d"))
        installed = installed_files(prefix)
        if packaged != installed:
            fail("installed but not packaged: %s; packaged but not installed: %s"
                 % (sorted(set(installed) - set(packaged)), sorted(set(packaged) - set(installed))))
        print("package holds the %d installed files" % len(installed))
        _, fields = run("dpkg-deb", "--field", deb, "Version", "Depends", "Recommends")
        print(fields.strip())
        for needed in ("Version: " + version, "fonts-ipafont-gothic", "sound-theme-freedesktop", "libqt6widgets6",
                       "libsdl2-2.0", "libpulse0", "libsndfile1", "Recommends: qt6-wayland"):
            if needed not in fields:
                fail("the package's control fields lack " + needed)
        unpacked = os.path.join(scratch, "unpacked")
        run("dpkg-deb", "--extract", deb, unpacked)
        code, output = run("hardening-check", "--nocfprotection", os.path.join(unpacked, "usr/bin/tonegen"))
        print(output.strip())
        if code != 0:
            fail("the packaged program lacks some of Debian's hardening")
        code, output = run("lintian", "--fail-on", "error,warning", deb)
        remarks = [line for line in output.splitlines() if not line.startswith("running with root")]
        print("lintian: " + ("\n".join(remarks) or "nothing to report"))
        if code != 0:
            fail("lintian reports errors or warnings")


def check_greeting(prefix):
    scratch = tempfile.mkdtemp()
    elsewhere = os.path.join(scratch, "elsewhere")  # no sound files here
    os.mkdir(elsewhere)
    stderr_path = os.path.join(scratch, "stderr")
    xvfb, display = session.start_xvfb()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", SDL_AUDIODRIVER="pulseaudio")
    recorder = session.Recorder()
    app = None
    try:
        with open(stderr_path, "w") as stderr:
            # An argument it does not know starts it as usual.
            app = subprocess.Popen([os.path.join(prefix, "bin", "tonegen"), "--not-an-option"],
                                   cwd=elsewhere, env=env, stderr=stderr)
        menu = session.window_origin(env, "MENU")
        session.wait_for("the greeting at the sink", lambda: recorder.data.count(SILENCE) < len(recorder.data))
        print("greeting: heard from " + elsewhere)
        session.click(env, menu, 448, 8, 73, 25)  # 終了
        code = app.wait(timeout=session.TIMEOUT)
        if code != 0:
            fail("the program ended with status %d" % code)
        with open(stderr_path) as stderr:
            complaints = [line for line in stderr if any(mark in line for mark in MISSING_FILE_MARKS)]
        if complaints:
            fail("the installed program did not find its greeting:\n" + "".join(complaints))
    finally:
        recorder.stop()
        if app is not None and app.poll() is None:
            app.send_signal(signal.SIGKILL)
            app.wait()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(scratch)


def main():
    command, arguments = sys.argv[1], sys.argv[2:]
    if command == "install":
        install(*arguments)
    elif command == "files":
        prefix, version = arguments
        check_metadata(prefix, version)
        check_command_line(prefix, version)
        check_package(prefix, version)
    elif command == "greeting":
        check_greeting(*arguments)
    else:
        fail("unknown command " + command)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
