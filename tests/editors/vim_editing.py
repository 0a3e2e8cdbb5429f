#!/usr/bin/env python3
"""Runs Debian's Vim headless on the quorlscript files for Vim: the file type
of a .qrl file, the syntax item at each place of a fixture that a table
names, and the quickfix list that :compiler qrlcheck and :make build for a
file with an error.

Usage: vim_editing.py VIM_DIR FIXTURE STYLES BAD_FILE QRLCHECK_DIR
"""
import os
import subprocess
import sys
import tempfile

from expectedstyles import places


def runvim(vimdir, commands, env=None):
    """Runs the Ex commands in a Vim that reads no user files and finds the
    project's Vim files first, and gives what they wrote with :put to a
    scratch buffer saved to a file."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "out")
        script = os.path.join(folder, "script.vim")
        with open(script, "w") as f:
            f.write(f"set runtimepath^={vimdir}\nfiletype on\nsyntax on\n")
            f.write("\n".join(commands) + "\n")
            f.write(f"call writefile(g:out, '{out}')\nqall!\n")
        result = subprocess.run(["vim", "-Nu", "NONE", "-i", "NONE", "-Es", "-S", script],
                                capture_output=True, text=True, env=env, timeout=60)
        if not os.path.exists(out):
            raise RuntimeError(f"Vim wrote nothing: {result.stdout}{result.stderr}")
        with open(out) as f:
            return f.read().splitlines()


def main(vimdir, fixture, styles, badfile, qrlcheckdir):
    expected_places, failures = places(fixture, styles, "vim")
    commands = [f"edit {fixture}", "let g:out = [&filetype]"]
    for line, column, _text, _group in expected_places:
        commands.append(f"call add(g:out, synIDattr(synID({line}, {column + 1}, 1), 'name'))")
    seen = runvim(vimdir, commands)
    if seen[0] != "quorlscript":
        failures.append(f"the file type of a .qrl file is {seen[0]!r}")
    for (line, _column, text, group), name in zip(expected_places, seen[1:]):
        if name != group:
            failures.append(f"line {line}, {text!r}: {name or '-'}, expected {group}")

    env = dict(os.environ, PATH=qrlcheckdir + os.pathsep + os.environ["PATH"])
    seen = runvim(vimdir, [
        f"edit {badfile}",
        "compiler qrlcheck",
        "silent make",
        "let g:out = map(getqflist({'items': 1}).items, 'v:val.valid . \":\" . v:val.lnum . \":\" . v:val.text')",
        "silent! cfirst",
        "call add(g:out, 'at ' . line('.') . ' in ' . expand('%:t'))",
    ], env)
    with open(badfile) as f:
        badlines = f.read().split("\n")
    expected_line = next(i for i, text in enumerate(badlines, 1) if "maybe" in text)
    if not seen or not seen[0].startswith(f"1:{expected_line}:"):
        failures.append(f"quickfix after :make: {seen}, expected an error on line {expected_line}")
    if len(seen) < 2 or seen[-1] != f"at {expected_line} in {os.path.basename(badfile)}":
        failures.append(f":cfirst went to {seen[-1:]}, expected line {expected_line}")

    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
