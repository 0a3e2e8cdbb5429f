#!/usr/bin/env python3
"""Loads the quorlscript language through GtkSourceView 4 itself, checks how
it highlights each place of a fixture that a table names, and leaves a
screenshot of the fixture in a GtkSourceView window.

Usage: gtksourceview_styles.py LANG_DIR FIXTURE STYLES SCREENSHOT
"""
import os
import sys
import tempfile

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
gi.require_version("GtkSource", "4")
from gi.repository import Gdk, GLib, Gtk, GtkSource  # noqa: E402

from expectedstyles import places  # noqa: E402

STYLES = ["comment", "ignored", "type", "operator", "name", "number", "boolean", "string", "reference", "error"]


def probe_scheme(folder):
    """A style scheme that gives each style of the language a colour of its
    own, so that the colour of a highlighted place names its style."""
    lines = ['<style-scheme id="probe" name="probe" version="1.0">']
    for i, style in enumerate(STYLES, start=1):
        lines.append(f'  <style name="quorlscript:{style}" foreground="#0000{i:02x}"/>')
    lines.append("</style-scheme>")
    with open(os.path.join(folder, "probe.xml"), "w") as f:
        f.write("\n".join(lines) + "\n")
    manager = GtkSource.StyleSchemeManager()
    manager.set_search_path([folder])
    return manager.get_scheme("probe")


def style_at(buffer, line, column):
    it = buffer.get_iter_at_line_offset(line, column)
    for tag in it.get_tags():
        if tag.props.foreground_set:
            blue = round(tag.props.foreground_rgba.blue * 255)
            return STYLES[blue - 1]
    return "-"


def main(langdir, fixture, styles, screenshot):
    languages = GtkSource.LanguageManager()
    # The language's folder first; the system's folders hold the schema.
    languages.set_search_path([langdir] + languages.get_search_path())
    failures = []

    language = languages.guess_language("settings.qrl", None)
    if language is None or language.get_id() != "quorlscript":
        failures.append("*.qrl is not taken for quorlscript")
    language = languages.guess_language(None, "text/x-quorlscript")
    if language is None or language.get_id() != "quorlscript":
        failures.append("text/x-quorlscript is not taken for quorlscript")
    language = languages.get_language("quorlscript")
    if language is None:
        print("FAIL: GtkSourceView does not load the language", file=sys.stderr)
        return 1

    with open(fixture) as f:
        text = f.read()
    expected_places, missing = places(fixture, styles, "gtksourceview")
    failures += missing
    with tempfile.TemporaryDirectory() as folder:
        buffer = GtkSource.Buffer(language=language, style_scheme=probe_scheme(folder))
        buffer.set_text(text)
        buffer.ensure_highlight(buffer.get_start_iter(), buffer.get_end_iter())
        for line, column, snippet, expected in expected_places:
            seen = style_at(buffer, line - 1, column)
            if seen != expected:
                failures.append(f"line {line}, {snippet!r}: {seen}, expected {expected}")

    save_screenshot(language, text, screenshot)
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    return 1 if failures else 0


def save_screenshot(language, text, path):
    scheme = GtkSource.StyleSchemeManager.get_default().get_scheme("classic")
    buffer = GtkSource.Buffer(language=language, style_scheme=scheme)
    buffer.set_text(text)
    view = GtkSource.View(buffer=buffer, monospace=True, show_line_numbers=True)
    window = Gtk.Window(title="sample.qrl")
    window.add(view)
    window.set_default_size(620, 360)
    window.show_all()
    for _ in range(50):
        while Gtk.events_pending():
            Gtk.main_iteration()
        GLib.usleep(10000)
    gdkwindow = window.get_window()
    shot = Gdk.pixbuf_get_from_window(gdkwindow, 0, 0, gdkwindow.get_width(), gdkwindow.get_height())
    shot.savev(path, "png", [], [])


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
