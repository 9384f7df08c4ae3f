#!/usr/bin/python3
# Reads the running window through the accessibility bus, as a screen reader does: the ROM list
# takes a selection of many rows (the toolkit here tells it by taking them, not by a state), and the field named "Filter" narrows its rows as text is put in.
import sys
import time

import pyatspi


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def find(node, wanted, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if wanted(node):
            return node
        children = node.childCount
    except Exception:
        return None
    for i in range(children):
        found = find(node.getChildAtIndex(i), wanted, depth + 1)
        if found is not None:
            return found
    return None


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for _ in range(150):
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name and "cartolux" in app.name.lower():
                return app
        time.sleep(0.2)
    fail("no Cartolux application on the accessibility bus")


def rows(table):
    return table.queryTable().nRows


def wait_for(what, check):
    for _ in range(50):
        if check():
            return
        time.sleep(0.1)
    fail(what)


app = application()
table_roles = (pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE)
lists = find(app, lambda n: n.getRole() in table_roles and n.name == "ROMs")
if lists is None:
    fail("no list named ROMs")
total = rows(lists)
# Two rows selected through the table, as an assistive tool selects them: a list that takes one
# row only refuses the second.
table = lists.queryTable()
if not (table.addRowSelection(0) and table.addRowSelection(2)):
    fail("the ROM list refused a second selected row")
wait_for("the ROM list does not hold two selected rows", lambda: table.nSelectedRows == 2)
if total != int(sys.argv[1]):
    fail("the list has %d rows, not %s" % (total, sys.argv[1]))

field = find(app, lambda n: n.getRole() == pyatspi.ROLE_TEXT and n.name == "Filter")
if field is None:
    fail("no text field named Filter")
field.queryEditableText().setTextContents(sys.argv[2])
wait_for("the filter did not narrow the list to %s rows" % sys.argv[3],
         lambda: rows(lists) == int(sys.argv[3]))
count = find(app, lambda n: n.getRole() == pyatspi.ROLE_LABEL and " of " in (n.name or ""))
if count is None or count.name != "%s of %d" % (sys.argv[3], total):
    fail("the filter's count says %r" % (count.name if count else None))
field.queryEditableText().setTextContents("")
wait_for("the emptied filter did not show every row", lambda: rows(lists) == total)
print("list of %d rows taking two selected; Filter %r shows %s" % (total, sys.argv[2], sys.argv[3]))
