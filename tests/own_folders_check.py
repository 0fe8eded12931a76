#!/usr/bin/python3
"""own_folders_check.py CTEST BUILD LAUNCHER: every test of the build runs
with folders of its own: a script through LAUNCHER, a test program with the
tests' main (which names its folders revovi-test.XXXXXX)."""
import json
import os
import subprocess
import sys

ctest, build, launcher = sys.argv[1:4]
tests = json.loads(subprocess.run([ctest, "--show-only=json-v1"], cwd=build, check=True,
                                  capture_output=True).stdout)["tests"]
own_main = {}
bad = []
for test in tests:
    command = test.get("command", [])
    if launcher in command[:2]:
        continue
    program = command[0] if command else ""
    if program not in own_main:
        try:
            with open(program, "rb") as f:
                own_main[program] = b"revovi-test.XXXXXX" in f.read()
        except OSError:
            own_main[program] = False
    if not own_main[program]:
        bad.append(f"{test['name']}: {' '.join(command)}")
for line in bad:
    print(f"without folders of its own: {line}")
print(f"{len(tests) - len(bad)} of {len(tests)} tests with folders of their own")
sys.exit(1 if bad else 0)
