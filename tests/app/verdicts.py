"""A test's findings, each judged as it is made and the faults told together at the end."""

import time

import program_session as session


class Verdicts:
    """Each check's finding printed as it is made; the faults told together at the end, so that
    one run shows everything that differs from the design."""

    def __init__(self):
        self.faults = []

    def judge(self, good, finding):
        print(("" if good else "FAULT: ") + finding)
        if not good:
            self.faults.append(finding)

    def close(self):
        if self.faults:
            session.fail("%d of the checks failed: %s" % (len(self.faults), "; ".join(self.faults)))


def wait(probe, good, timeout):
    """The first value of probe() that good() accepts within the time; the last value otherwise."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if good(value) or time.monotonic() > deadline:
            return value
        time.sleep(0.2)
