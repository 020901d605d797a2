"""Reads a program's windows over the accessibility bus, as a screen reader
does, with pyatspi. Run as a program in the environment of the desktop and
its session bus, so that each test reads its own bus:

    python3 atspi_tree.py tree APP            the windows of APP as JSON
    python3 atspi_tree.py act APP WINDOW CHILD ACTION
                                              does ACTION of child CHILD of window WINDOW
    python3 atspi_tree.py watch WINDOW        prints "ready", then a JSON line for every child
                                              that WINDOW tells of coming or going, until ended

The tree is read without the cache: every read asks the program anew.
"""

import json
import sys

import pyatspi
from gi.repository import Atspi, GLib


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name:
            app.set_cache_mask(Atspi.Cache.NONE)
            return app
    return None


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def describe(node):
    return {"name": node.name, "role": node.getRoleName(), "actions": actions(node),
            "showing": bool(node.getState().contains(pyatspi.STATE_SHOWING))}


def tree(app):
    return [dict(describe(window), children=[describe(child) for child in window]) for window in app]


def watch(window_name):
    def told(event):
        try:
            if event.source.name != window_name or event.source.getRoleName() != "frame":
                return
        except GLib.Error:
            return
        try:
            name = event.any_data.name if event.any_data is not None else None
        except GLib.Error:  # a child that went may be asked nothing
            name = None
        print(json.dumps({"kind": event.type.minor, "index": event.detail1, "name": name}), flush=True)

    pyatspi.Registry.registerEventListener(told, "object:children-changed")
    print("ready", flush=True)
    pyatspi.Registry.start()


def main(argv):
    if argv[1] == "watch":
        watch(argv[2])
        return 0
    app = application(argv[2])
    if app is None:
        print("null")
        return 0
    if argv[1] == "tree":
        print(json.dumps(tree(app)))
        return 0
    if argv[1] == "act":
        node = app[int(argv[3])][int(argv[4])]
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        print(json.dumps(action.doAction(names.index(argv[5]))))
        return 0
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
