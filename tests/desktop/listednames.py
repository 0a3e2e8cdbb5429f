# Prints the names that the running quorlview window lists, read through the
# accessibility bus as a screen reader reads them, then closes the program.
# Exits 1 when no such window lists anything within the given seconds.
import os
import signal
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find(node, roles, depth=0):
    if node is None or depth > 30:
        return None
    if node.get_role() in roles:
        return node
    for i in range(node.get_child_count()):
        found = find(node.get_child_at_index(i), roles, depth + 1)
        if found:
            return found
    return None


# The list's Name column, row by row.
def listednames(app):
    table = find(app, (Atspi.Role.TABLE, Atspi.Role.TREE_TABLE))
    if not table:
        return []
    rows = Atspi.Table.get_n_rows(table)
    return [Atspi.Table.get_accessible_at(table, row, 0).get_name() for row in range(rows)]


deadline = time.time() + float(sys.argv[1])
while time.time() < deadline:
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app and app.get_name() == "quorlview":
            names = listednames(app)
            if names:
                print("\n".join(names))
                os.kill(app.get_process_id(), signal.SIGTERM)
                sys.exit(0)
    time.sleep(0.2)
sys.exit(1)
