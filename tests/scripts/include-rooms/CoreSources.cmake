# The made-up tree's one form folder.
set(CARTOLUX_UI_FOLDERS shell)
