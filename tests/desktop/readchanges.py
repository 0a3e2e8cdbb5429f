# Reads View > Changes of the running quorlview window through the
# accessibility bus, as a screen reader reads it. Once the window lists
# WAIT_FOR, the file is given its new text (NEW_TEXT's), File > Reload and
# View > Changes are clicked, and what the dialog then offers
# is printed: its role and title, each row's cells, and, for each row
# selected in turn, the labels below the list (the change's whole values).
# Closes the program.
# Usage: readchanges.py SECONDS WAIT_FOR FILE NEW_TEXT
import os
import shutil
import signal
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from accessibletree import walk  # noqa: E402


def first(node, role, name=None):
    return next((n for n in walk(node) if n.get_role() == role and (name is None or n.get_name() == name)), None)


def textof(node):
    if "Text" not in node.get_interfaces():
        return node.get_name()
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


def waitfor(seconds, find):
    deadline = time.time() + seconds
    while time.time() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.2)
    sys.exit(f"gave up waiting ({seconds} s)")


def application():
    desktop = Atspi.get_desktop(0)
    apps = (desktop.get_child_at_index(i) for i in range(desktop.get_child_count()))
    return next((a for a in apps if a and a.get_name() == "quorlview"), None)


def lists(app, name):
    table = first(app, Atspi.Role.TABLE) or first(app, Atspi.Role.TREE_TABLE)
    if not table:
        return False
    cells = (table.get_child_at_index(i) for i in range(table.get_child_count()))
    return any(cell.get_name() == name for cell in cells)


# A click in the middle of the node, as the user's pointer makes it.
def click(node):
    box = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN)
    Atspi.generate_mouse_event(box.x + box.width // 2, box.y + box.height // 2, "b1c")
    time.sleep(0.5)


def choose(app, menu, item):
    click(first(app, Atspi.Role.MENU, menu))
    click(first(app, Atspi.Role.MENU_ITEM, item))


def readdialog(dialog):
    lines = [f"dialog: {dialog.get_name()}"]
    table = first(dialog, Atspi.Role.TABLE) or first(dialog, Atspi.Role.TREE_TABLE)
    rows = Atspi.Table.get_n_rows(table)
    columns = Atspi.Table.get_n_columns(table)
    for row in range(rows):
        cells = [Atspi.Table.get_accessible_at(table, row, column).get_name() for column in range(columns)]
        lines.append("row: " + " | ".join(cells))
    for row in range(rows):
        Atspi.Table.add_row_selection(table, row)
        time.sleep(0.5)
        name = Atspi.Table.get_accessible_at(table, row, 0).get_name()
        below = [textof(n) for n in walk(dialog) if n.get_role() == Atspi.Role.LABEL
                 and n.get_state_set().contains(Atspi.StateType.SHOWING)]
        lines.append(f"selected {name}: " + " ".join(below))
    return lines


seconds = float(sys.argv[1])
app = waitfor(seconds, lambda: (lambda a: a if a and lists(a, sys.argv[2]) else None)(application()))
shutil.copyfile(sys.argv[4], sys.argv[3])
choose(app, "File", "Reload")
choose(app, "View", "Changes...")
dialog = waitfor(seconds, lambda: first(app, Atspi.Role.DIALOG))
time.sleep(0.5)
print("\n".join(readdialog(dialog)))
os.kill(app.get_process_id(), signal.SIGTERM)
