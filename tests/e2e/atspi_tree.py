"""Reads a program's windows over the accessibility bus, as a screen reader
does, with pyatspi. Run as a program in the environment of the desktop and
its session bus, so that each test reads its own bus:

    python3 atspi_tree.py tree APP            the windows of APP as JSON
    python3 atspi_tree.py act APP WINDOW CHILD ACTION
                                              does ACTION of child CHILD of window WINDOW

Nothing is cached: every read asks the program anew.
"""

import json
import sys

import pyatspi
from gi.repository import Atspi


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


def main(argv):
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
