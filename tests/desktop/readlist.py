# Reads the running quorlview window's list through the accessibility bus, as
# a screen reader reads it: the column headers and each row's cells; then
# clicks the Name header with the pointer, as the user does, and reads the
# rows again, in their new order. Closes the program.
# Usage: readlist.py SECONDS
import os
import signal
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from accessibletree import walk  # noqa: E402


def application():
    desktop = Atspi.get_desktop(0)
    apps = (desktop.get_child_at_index(i) for i in range(desktop.get_child_count()))
    return next((a for a in apps if a and a.get_name() == "quorlview"), None)


def listed(app):
    return next((n for n in walk(app) if n.get_role() in (Atspi.Role.TABLE, Atspi.Role.TREE_TABLE)), None)


def rows(table):
    columns = Atspi.Table.get_n_columns(table)
    return ["row: " + " | ".join(Atspi.Table.get_accessible_at(table, row, column).get_name()
                                 for column in range(columns))
            for row in range(Atspi.Table.get_n_rows(table))]


def headers(table):
    columns = Atspi.Table.get_n_columns(table)
    return "columns: " + " | ".join(Atspi.Table.get_column_header(table, column).get_name()
                                    for column in range(columns))


# A click in the middle of the node, as the user's pointer makes it.
def click(node):
    box = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN)
    Atspi.generate_mouse_event(box.x + box.width // 2, box.y + box.height // 2, "b1c")
    time.sleep(0.5)


deadline = time.time() + float(sys.argv[1])
while time.time() < deadline:
    app = application()
    table = listed(app) if app else None
    if table and Atspi.Table.get_n_rows(table) > 0:
        lines = [headers(table)] + rows(table)
        click(Atspi.Table.get_column_header(table, 0))
        lines += ["sorted by name:"] + rows(table)
        print("\n".join(lines))
        os.kill(app.get_process_id(), signal.SIGTERM)
        sys.exit(0)
    time.sleep(0.2)
sys.exit(1)
