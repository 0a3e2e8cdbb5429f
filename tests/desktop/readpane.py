# Selects a name in the running quorlview window's list through the
# accessibility bus, and prints what the window then offers a screen reader,
# in its order: each label that shows, each text field with the label that
# labels it ("Name: count"), each button or link by its name. Closes the
# program.
# Usage: readpane.py SECONDS NAME
import os
import signal
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from accessibletree import walk  # noqa: E402

READ = {Atspi.Role.LABEL: "label", Atspi.Role.TEXT: "field", Atspi.Role.ENTRY: "field",
        Atspi.Role.LINK: "link", Atspi.Role.PUSH_BUTTON: "button"}


def textof(node):
    if "Text" not in node.get_interfaces():
        return ""
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


def table(app):
    return next((n for n in walk(app) if n.get_role() in (Atspi.Role.TABLE, Atspi.Role.TREE_TABLE)), None)


def labelledby(node):
    for relation in node.get_relation_set():
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            return relation.get_target(0).get_name()
    return "(no label)"


def read(node, role):
    if role == "label":
        return f"label: {textof(node)}"
    if role == "field":
        return f"field {labelledby(node)} {textof(node)}"
    return f"{role}: {node.get_name()}"


def shown(node):
    states = node.get_state_set()
    return states.contains(Atspi.StateType.SHOWING)


def readaloud(app):
    lines = []
    for node in walk(app):
        role = READ.get(node.get_role())
        if role and shown(node):
            lines.append(read(node, role))
    return lines


deadline = time.time() + float(sys.argv[1])
wanted = sys.argv[2]
while time.time() < deadline:
    desktop = Atspi.get_desktop(0)
    apps = (desktop.get_child_at_index(i) for i in range(desktop.get_child_count()))
    app = next((a for a in apps if a and a.get_name() == "quorlview"), None)
    listed = table(app) if app else None
    names = [Atspi.Table.get_accessible_at(listed, row, 0).get_name()
             for row in range(Atspi.Table.get_n_rows(listed))] if listed else []
    row = next((i for i, name in enumerate(names) if name == wanted), None)
    if row is not None:
        Atspi.Table.add_row_selection(listed, row)
        time.sleep(1)
        print("\n".join(readaloud(app)))
        os.kill(app.get_process_id(), signal.SIGTERM)
        sys.exit(0)
    time.sleep(0.2)
sys.exit(1)
