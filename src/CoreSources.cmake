# The Qt-free core's sources, relative to src/: every source of the core's folders, so a file
# added to one is built, tested and fuzzed with it. The main build and the fuzz build both take
# them from here. The forms live in the folders of CARTOLUX_UI_FOLDERS and nowhere else.
set(CARTOLUX_CORE_FOLDERS common header archive dat verify patch library edit views launch listing
    organize)
set(CARTOLUX_UI_FOLDERS widgets browser dialogs shell)
set(CARTOLUX_CORE_SOURCES)
foreach(folder IN LISTS CARTOLUX_CORE_FOLDERS)
    file(GLOB sources RELATIVE ${CMAKE_CURRENT_LIST_DIR} CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_LIST_DIR}/${folder}/*.cpp)
    list(APPEND CARTOLUX_CORE_SOURCES ${sources})
endforeach()

# The Debian libraries the core links: zlib (CRC32), libcrypto (MD5, SHA-1), libxml2 (reading
# XML DATs as a stream), pugixml (writing fixdats), SQLite (the verification cache), libarchive
# (reading zip and 7z) and minizip (writing zips). The fuzz build links the same ones.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CARTOLUX_CORE_LIBRARIES REQUIRED IMPORTED_TARGET zlib libcrypto libxml-2.0 pugixml
                  sqlite3 libarchive minizip)
find_package(Threads REQUIRED)
