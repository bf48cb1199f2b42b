# cpack -G DEB (or the package target): a Debian package of what cmake --install puts into
# /usr: the program folder, the launcher and the links in /usr/games, the desktop entry, the
# icons, the AppStream metadata, the manual pages, the copyright file and the changelog.
# Included at the end of the top CMakeLists.txt, after the install rules (cmake/Install.cmake).
include_guard(GLOBAL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pawnwise)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Pawnwise light developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess program to play against the Zugwerk engine")
# Lines of at most 80 characters, as the Description field of the control file wants them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Pawnwise light is a chess program: one person plays against a chess engine"
    "on a drawn board. Moves are entered by clicking or dragging pieces; the"
    "engine, Zugwerk, answers on its own thread. The user takes moves back, steps"
    "through the game and its variations, asks for a hint, sets up positions,"
    "chooses a level and the look of the board, edits the tags of the game, and"
    "loads and saves PGN files."
    "The package also holds pawnwise-cli, the chess rules and the PGN code on the"
    "command line, and zugwerk-uci, the engine for other chess programs (UCI).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The install rules run with DESTDIR and the real prefix, so that the desktop entry names the
# launcher at /usr/games, where the package puts it.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PAWNWISE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from the binaries (dpkg-shlibdeps of dpkg-dev); the font is the one the
# program asks for by name, which no binary links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageScripts.cmake)

# cpack --config CPackSourceConfig.cmake (the package_source target): the sources only.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/\\.git$" "/build/")

include(CPack)
