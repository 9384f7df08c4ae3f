# `cpack -G DEB` in the build folder makes a Debian package of what `cmake --install` installs.
set(CPACK_PACKAGE_NAME cartolux)
set(CPACK_PACKAGE_VENDOR "The Cartolux developers")
set(CPACK_PACKAGE_CONTACT "The Cartolux developers <bugs@cartolux.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "List Super NES ROM images with what their cartridge headers say")
set(CPACK_PACKAGE_DESCRIPTION
    "Cartolux lists the Super NES cartridge images of a folder with the title,\n\
sizes, type, video system, licensee and version their internal headers hold,\n\
edits those headers, saves a text listing and starts a ROM in an emulator.\n\
cartolux-listing and cartolux-rom do the listing and the checks from the\n\
command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries come from dpkg-shlibdeps; Qt's platform plugins are loaded at run time, so no
# library names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Qt's own translations, for the standard dialogs in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
