"""Runs the end-to-end tests: each test at most 60 s, a closing line
"N passed, N failed", exit status 1 on any failure."""

import os
import signal
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

PER_TEST = int(os.environ.get("GORVANT_E2E_TEST_SECONDS", "60"))


class TimeLimit(Exception):
    pass


def _alarm(signum, frame):
    raise TimeLimit(f"test ran over {PER_TEST} s")


class Result(unittest.TextTestResult):
    def startTest(self, test):
        self._t0 = time.monotonic()
        signal.signal(signal.SIGALRM, _alarm)
        signal.alarm(PER_TEST)
        super().startTest(test)

    def stopTest(self, test):
        signal.alarm(0)
        super().stopTest(test)
        if self.showAll:
            self.stream.writeln(f"    ({time.monotonic() - self._t0:.1f} s)")


def main(argv):
    loader = unittest.TestLoader()
    if argv:
        suite = unittest.TestSuite(loader.loadTestsFromName(n) for n in argv)
    else:
        suite = loader.discover(HERE, pattern="test_*.py", top_level_dir=HERE)
    runner = unittest.TextTestRunner(verbosity=2, resultclass=Result, stream=sys.stdout)
    res = runner.run(suite)
    failed = len(res.failures) + len(res.errors) + len(res.unexpectedSuccesses)
    passed = res.testsRun - failed - len(res.skipped)
    print(f"{passed} passed, {failed} failed" + (f", {len(res.skipped)} skipped" if res.skipped else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
