"""The table of expected styles beside a fixture (sample.styles): for each
place, the line, the text (its first occurrence on that line), the
GtkSourceView style, the Vim syntax group and the TextMate scope,
tab-separated."""

EDITORS = {"gtksourceview": 2, "vim": 3, "textmate": 4}


def places(fixture, table, editor):
    """Gives the places the table names, as (line, column, text, expected
    style) with 1-based line and 0-based column, and the failures for texts
    the fixture does not hold."""
    with open(fixture, "rb") as f:
        lines = f.read().decode().split("\n")
    found, failures = [], []
    with open(table) as f:
        for row in f:
            row = row.rstrip("\n")
            if not row or row.startswith("#"):
                continue
            fields = row.split("\t")
            line, text = int(fields[0]), fields[1]
            column = lines[line - 1].find(text)
            if column < 0:
                failures.append(f"line {line}: no {text!r} in the fixture")
            else:
                found.append((line, column, text, fields[EDITORS[editor]]))
    return found, failures
