#!/usr/bin/python3
# Reads the running window through the accessibility bus, as a screen reader does: the ROM list
# takes a selection of many rows (the toolkit here tells it by taking them, not by a state), the
# field named "Filter" narrows its rows as text is put in, the menus hold Open Folder, Undo and
# the User Guide with their keys, the controls without a caption on screen have names, and so do
# the fields of the report and rename dialogs.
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


def the_list(app):
    table_roles = (pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE)
    lists = find(app, lambda n: n.getRole() in table_roles and n.name == "ROMs")
    if lists is None:
        fail("no list named ROMs")
    return lists


def column_named(table, name):
    for column in range(table.nColumns):
        header = table.getColumnHeader(column)
        if header is not None and header.name == name:
            return column, header
    fail("no column %r" % name)


def check_list(app, expected, text, shown):
    lists = the_list(app)
    total = rows(lists)
    if total != expected:
        fail("the list has %d rows, not %d" % (total, expected))
    # Two rows selected through the table, as an assistive tool selects them: a list that takes
    # one row only refuses the second.
    table = lists.queryTable()
    if not (table.addRowSelection(0) and table.addRowSelection(2)):
        fail("the ROM list refused a second selected row")
    wait_for("the ROM list does not hold two selected rows", lambda: table.nSelectedRows == 2)

    field = find(app, lambda n: n.getRole() == pyatspi.ROLE_TEXT and n.name == "Filter")
    if field is None:
        fail("no text field named Filter")
    field.queryEditableText().setTextContents(text)
    wait_for("the filter did not narrow the list to %d rows" % shown,
             lambda: rows(lists) == shown)
    count = find(app, lambda n: n.getRole() == pyatspi.ROLE_LABEL and " of " in (n.name or ""))
    if count is None or count.name != "%d of %d" % (shown, total):
        fail("the filter's count says %r" % (count.name if count else None))
    field.queryEditableText().setTextContents("")
    wait_for("the emptied filter did not show every row", lambda: rows(lists) == total)
    print("list of %d rows taking two selected; Filter %r shows %d" % (total, text, shown))


def header_middle(app, name):
    _, header = column_named(the_list(app).queryTable(), name)
    box = header.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    print("%d %d" % (box.x + box.width // 2, box.y + box.height // 2))


def sort_order(app, name):
    table = the_list(app).queryTable()
    column, _ = column_named(table, name)
    texts = [table.getAccessibleAt(row, column).name.lower() for row in range(table.nRows)]
    if texts == sorted(texts) and texts != sorted(texts, reverse=True):
        print("ascending")
    elif texts == sorted(texts, reverse=True) and texts != sorted(texts):
        print("descending")
    else:
        fail("column %r is not sorted: %r" % (name, texts))


def check_basics(app):
    # The menus' own items of a desktop program, as a screen reader lists them.
    wanted = {"Open Folder...": "Ctrl+Shift+O", "Undo last change": "Ctrl+Z", "User Guide": "F1"}
    for name, keys in wanted.items():
        item = find(app, lambda n: n.getRole() == pyatspi.ROLE_MENU_ITEM and n.name == name)
        if item is None:
            fail("no menu item named %r" % name)
        shortcut = item.queryAction().getKeyBinding(0) if item.queryAction().nActions else ""
        if keys not in shortcut:
            fail("%r has the key binding %r, not %r" % (name, shortcut, keys))
    print("menu items %s, each with its keys" % ", ".join(sorted(wanted)))


def named(node, role, name):
    return find(node, lambda n: n.getRole() == role and n.name == name)


def wait_named(node, role, name):
    for _ in range(100):
        found = named(node, role, name)
        if found is not None:
            return found
        time.sleep(0.2)
    fail("no %s named %r" % (role.value_nick, name))


def check_names(node, wanted):
    for role, name in wanted:
        if named(node, role, name) is None:
            fail("no %s named %r" % (role.value_nick, name))
    print("named: " + ", ".join(name for _, name in wanted))


def check_window_names(app):
    # Controls without a caption on screen: heard by a name, not by the entry they show.
    check_names(app, [(pyatspi.ROLE_COMBO_BOX, "Drive:"), (pyatspi.ROLE_COMBO_BOX, "Show"),
                      (pyatspi.ROLE_PUSH_BUTTON, "Clear the filter"),
                      (pyatspi.ROLE_PROGRESS_BAR, "Loading ROMs...")])


def press(node, role, name):
    named_node = wait_named(node, role, name)
    named_node.queryAction().doAction(0)


def check_dialog(app, title, wanted, close):
    dialog = wait_named(app, pyatspi.ROLE_DIALOG, title)
    check_names(dialog, wanted)
    press(dialog, pyatspi.ROLE_PUSH_BUTTON, close)


def check_report(app, dat, completeness):
    check_dialog(app, "Collection report",
                 [(pyatspi.ROLE_COMBO_BOX, "Status:"), (pyatspi.ROLE_COMBO_BOX, "DAT:"),
                  (pyatspi.ROLE_TABLE, "Report"), (pyatspi.ROLE_PROGRESS_BAR, dat),
                  (pyatspi.ROLE_LABEL, completeness)], "Close")


app = application()
command = sys.argv[1]
if command == "list":
    check_list(app, int(sys.argv[2]), sys.argv[3], int(sys.argv[4]))
elif command == "basics":
    check_basics(app)
elif command == "header":
    header_middle(app, sys.argv[2])
elif command == "sorted":
    sort_order(app, sys.argv[2])
elif command == "names":
    check_window_names(app)
elif command == "menu":
    # Returns once the dialog the item opens is closed.
    press(app, pyatspi.ROLE_MENU_ITEM, sys.argv[2])
elif command == "report":
    check_report(app, sys.argv[2], sys.argv[3])
elif command == "rename":
    check_dialog(app, "Rename to DAT names", [(pyatspi.ROLE_TABLE, "Rename plan")], "Cancel")
else:
    fail("unknown command " + command)
