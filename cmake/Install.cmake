# cmake --install: everything the program needs goes into one folder of the prefix,
# <prefix>/lib/pawnwise/, the program folder that the program finds its engine, sounds and
# help in. A launcher, a desktop entry and an icon make it startable; links put the
# command-line tools on the path; each command on the path has a manual page. The AppStream
# metadata, the copyright file and the changelog are what a Debian package (cmake/Package.cmake)
# wants beside them.
#
# Included once every folder that makes a target has been added (the end of the top
# CMakeLists.txt, or docs/, the last of those folders), so every target is known here; a part
# that a build does not make (no GUI, no engine yet) is simply left out.
include_guard(GLOBAL)

set(PAWNWISE_INSTALL_DIR lib/pawnwise)
set(pawnwise_install_sources ${PROJECT_SOURCE_DIR}/tools/install)
set(pawnwise_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(pawnwise_install_build ${CMAKE_BINARY_DIR}/install)
# The AppStream component id; the installed metadata file is named after it.
set(PAWNWISE_APPSTREAM_ID com.kelvarin.pawnwise)

# The programs by target; a program built under another target name is still taken from the
# program folder when the build made it.
foreach(program pawnwise pawnwise-help pawnwise-cli zugwerk-uci)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${PAWNWISE_INSTALL_DIR})
    else()
        install(PROGRAMS ${CMAKE_BINARY_DIR}/bin/${program} DESTINATION ${PAWNWISE_INSTALL_DIR}
                OPTIONAL)
    endif()
endforeach()

# The engine plug-in and the sounds are files of the program folder whatever target or copy
# step makes them; a build without them installs without them. Installed by its target, the
# plug-in is stripped along with the programs (cmake --install --strip, the package).
if(TARGET zugwerk)
    install(TARGETS zugwerk LIBRARY DESTINATION ${PAWNWISE_INSTALL_DIR})
else()
    install(FILES ${CMAKE_BINARY_DIR}/bin/Zugwerk.pge DESTINATION ${PAWNWISE_INSTALL_DIR}
            OPTIONAL)
endif()
foreach(n 1 2 3 4)
    install(FILES ${CMAKE_BINARY_DIR}/bin/move${n}.wav DESTINATION ${PAWNWISE_INSTALL_DIR}
            OPTIONAL)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/docs/PawnwiseZorav.htm DESTINATION ${PAWNWISE_INSTALL_DIR})

# The board and toolbar pictures, read from the program folder's bitmaps/ at run time.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/bitmaps DESTINATION ${PAWNWISE_INSTALL_DIR}
        FILES_MATCHING PATTERN "*.png")

# Debian keeps the commands of a game in /usr/games: installed into /usr (the package, cmake
# --install --prefix /usr), the launcher and the links go there; into any other prefix, into
# bin/. Decided at install time, as the prefix may differ from the configured one.
install(CODE "
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
        set(pawnwise_games_dir games)
    else()
        set(pawnwise_games_dir bin)
    endif()
")

# The command-line tools stay in the program folder, where zugwerk-uci finds the engine beside
# itself (through the link too); relative links put them on the path.
set(pawnwise_links ${pawnwise_install_build}/links)
file(MAKE_DIRECTORY ${pawnwise_links})
set(pawnwise_man_pages "")
foreach(tool pawnwise-cli.1 zugwerk-uci.6)
    get_filename_component(name ${tool} NAME_WLE)
    if(TARGET ${name})
        file(CREATE_LINK ../${PAWNWISE_INSTALL_DIR}/${name} ${pawnwise_links}/${name} SYMBOLIC)
        install(CODE "file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/\${pawnwise_games_dir}\"
                           TYPE FILE FILES \"${pawnwise_links}/${name}\")")
        list(APPEND pawnwise_man_pages ${tool})
    endif()
endforeach()

if(PAWNWISE_GUI)
    list(APPEND pawnwise_man_pages pawnwise.6)
    install(CODE "file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/\${pawnwise_games_dir}\"
                       TYPE PROGRAM FILES \"${pawnwise_install_sources}/pawnwise-launcher.sh\"
                       RENAME pawnwise)")
    install(FILES ${pawnwise_install_sources}/pawnwise.svg
            DESTINATION share/icons/hicolor/scalable/apps)
    # pawnwise-64.png is pawnwise.svg rendered at 64 x 64 pixels with Qt SVG.
    install(FILES ${pawnwise_install_sources}/pawnwise-64.png
            DESTINATION share/icons/hicolor/64x64/apps RENAME pawnwise.png)
    # The desktop entry names the launcher by its absolute path.
    install(CODE "
        set(PAWNWISE_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/\${pawnwise_games_dir}/pawnwise\")
        configure_file(\"${pawnwise_install_sources}/pawnwise.desktop.in\"
                       \"${pawnwise_install_build}/pawnwise.desktop\" @ONLY)
        file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/applications\" TYPE FILE
             FILES \"${pawnwise_install_build}/pawnwise.desktop\")
    ")
    install(FILES ${pawnwise_packaging}/${PAWNWISE_APPSTREAM_ID}.metainfo.xml
            DESTINATION share/metainfo)
endif()

# A manual page for each command on the path, compressed as Debian wants them (gzip -n: no
# name or time stamp, so that the same page gives the same file).
find_program(PAWNWISE_GZIP gzip REQUIRED)
set(pawnwise_compressed "")
foreach(page ${pawnwise_man_pages})
    string(REGEX MATCH "[0-9]$" section ${page})
    set(compressed ${pawnwise_install_build}/man/${page}.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${pawnwise_install_build}/man
        COMMAND ${PAWNWISE_GZIP} -9nc ${pawnwise_packaging}/man/${page} > ${compressed}
        DEPENDS ${pawnwise_packaging}/man/${page}
        COMMENT "Compressing the manual page ${page}")
    install(FILES ${compressed} DESTINATION share/man/man${section})
    list(APPEND pawnwise_compressed ${compressed})
endforeach()

# The copyright file and the changelog, which names the package's version and maintainer.
set(PAWNWISE_PACKAGE_MAINTAINER "Pawnwise light developers <pawnwise@example.org>"
    CACHE STRING "Maintainer of the Debian package: name <address>")
configure_file(${pawnwise_packaging}/changelog.in ${pawnwise_install_build}/changelog @ONLY)
set(changelog ${pawnwise_install_build}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND ${PAWNWISE_GZIP} -9nc ${pawnwise_install_build}/changelog > ${changelog}
    DEPENDS ${pawnwise_install_build}/changelog
    COMMENT "Compressing the changelog")
add_custom_target(pawnwise_install_files ALL DEPENDS ${pawnwise_compressed} ${changelog})
install(FILES ${pawnwise_packaging}/copyright ${changelog} DESTINATION share/doc/pawnwise)
