"""A tally of named checks for the package tests: one line per check, what was found after
a failure, and the closing count."""
import sys


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = []

    def __call__(self, condition, message, detail=""):
        print(("ok   " if condition else "FAIL ") + message, flush=True)
        if condition:
            self.passed += 1
            return
        self.failed.append(message)
        if detail:
            print(f"     found: {detail}", flush=True)

    def finish(self, name):
        """Prints the count and ends the program: status 1 when a check failed."""
        print(f"{name}: {self.passed} passed, {len(self.failed)} failed", flush=True)
        sys.exit(1 if self.failed else 0)
