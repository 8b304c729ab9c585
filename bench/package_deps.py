#!/usr/bin/python3
"""How many packages a package's dependencies bring onto a minimal Debian system, by apt-get's
own simulation against a status file that holds only the minimal system: the packages of
priority "required", with apt and what they depend on (as debootstrap's minbase installs). Each
package's dependencies are its .deb's Depends, or a list given as "name,name,..."; the packages
one brings that the other does not are listed.

Usage: package_deps.py DEB_OR_LIST [DEB_OR_LIST]   (on a machine with those packages' lists)"""

import os
import re
import subprocess
import sys
import tempfile


def apt_simulate(status, packages, *options):
    run = subprocess.run(["apt-get", "-s", "-o", "Dir::State::status=" + status, "install", *options, *packages],
                         capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("apt-get cannot install %s here: %s" % (" ".join(packages), run.stderr.strip()))
    return sorted({line.split()[1] for line in run.stdout.splitlines() if line.startswith("Inst ")})


def minimal_status(folder):
    """A dpkg status file of the minimal system, its stanzas taken from this machine's."""
    required = subprocess.run(["dpkg-query", "-W", "-f=${Package} ${Priority}\\n"], capture_output=True,
                              text=True).stdout.split("\n")
    required = [line.split()[0] for line in required if line.endswith(" required")]
    empty = os.path.join(folder, "empty")
    open(empty, "w").close()
    # usr-is-merged stands for usrmerge, as on a system installed merged.
    names = set(apt_simulate(empty, required + ["apt"], "--no-install-recommends")) | {"usr-is-merged"}
    stanzas = []
    with open("/var/lib/dpkg/status") as status:
        for stanza in status.read().split("\n\n"):
            name = re.search(r"^Package: (\S+)", stanza, re.M)
            arch = re.search(r"^Architecture: (\S+)", stanza, re.M)
            if name and name.group(1) in names and "install ok installed" in stanza and \
                    arch and arch.group(1) in ("all", subprocess.run(["dpkg", "--print-architecture"],
                                                                     capture_output=True, text=True).stdout.strip()):
                stanzas.append(stanza)
    path = os.path.join(folder, "minimal")
    with open(path, "w") as out:
        out.write("\n\n".join(stanzas) + "\n\n")
    return path


def dependencies(deb_or_list):
    if not deb_or_list.endswith(".deb"):
        return deb_or_list.split(",")
    depends = subprocess.run(["dpkg-deb", "--field", deb_or_list, "Depends"], capture_output=True,
                             text=True).stdout
    # The first of each set of alternatives, without its version.
    return [re.sub(r"\s*\(.*\)", "", item.split("|")[0]).strip() for item in depends.split(",") if item.strip()]


def main():
    if not 2 <= len(sys.argv) <= 3:
        sys.exit(__doc__)
    with tempfile.TemporaryDirectory() as folder:
        status = minimal_status(folder)
        brought = []
        for given in sys.argv[1:]:
            packages = dependencies(given)
            strict = apt_simulate(status, packages, "--no-install-recommends")
            with_recommends = apt_simulate(status, packages, "--install-recommends")
            print("%s: %d packages (%d with their recommendations)" % (given, len(strict), len(with_recommends)))
            brought.append(set(strict))
        if len(brought) == 2:
            print("only the first brings: " + (" ".join(sorted(brought[0] - brought[1])) or "nothing"))
            print("only the second brings: " + (" ".join(sorted(brought[1] - brought[0])) or "nothing"))


if __name__ == "__main__":
    main()
