# cmake --install: everything the program needs goes into one folder of the prefix,
# <prefix>/lib/pawnwise/, the program folder that the program finds its engine, sounds and
# help in. A launcher in <prefix>/bin, a desktop entry and an icon make it startable.
#
# Included once every folder that makes a target has been added (the end of the top
# CMakeLists.txt, or docs/, the last of those folders), so every target is known here; a part
# that a build does not make (no GUI, no engine yet) is simply left out.
include_guard(GLOBAL)

set(PAWNWISE_INSTALL_DIR lib/pawnwise)
set(pawnwise_install_sources ${PROJECT_SOURCE_DIR}/tools/install)

# The programs by target; a program built under another target name is still taken from the
# program folder when the build made it.
foreach(program pawnwise pawnwise-help pawnwise-cli)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${PAWNWISE_INSTALL_DIR})
    else()
        install(PROGRAMS ${CMAKE_BINARY_DIR}/bin/${program} DESTINATION ${PAWNWISE_INSTALL_DIR}
                OPTIONAL)
    endif()
endforeach()

# The engine plug-in and the sounds are files of the program folder whatever target or copy
# step makes them; a build without them installs without them.
install(FILES ${CMAKE_BINARY_DIR}/bin/Zugwerk.pge DESTINATION ${PAWNWISE_INSTALL_DIR} OPTIONAL)
foreach(n 1 2 3 4)
    install(FILES ${CMAKE_BINARY_DIR}/bin/move${n}.wav DESTINATION ${PAWNWISE_INSTALL_DIR}
            OPTIONAL)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/docs/PawnwiseZorav.htm DESTINATION ${PAWNWISE_INSTALL_DIR})

# The board and toolbar pictures, read from the program folder's bitmaps/ at run time.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/bitmaps DESTINATION ${PAWNWISE_INSTALL_DIR}
        FILES_MATCHING PATTERN "*.png")

if(PAWNWISE_GUI)
    install(PROGRAMS ${pawnwise_install_sources}/pawnwise-launcher.sh DESTINATION bin
            RENAME pawnwise)
    install(FILES ${pawnwise_install_sources}/pawnwise.svg
            DESTINATION share/icons/hicolor/scalable/apps)
    # pawnwise-64.png is pawnwise.svg rendered at 64 x 64 pixels with Qt SVG.
    install(FILES ${pawnwise_install_sources}/pawnwise-64.png
            DESTINATION share/icons/hicolor/64x64/apps RENAME pawnwise.png)
    # The desktop entry names the launcher by its absolute path, which is known only at
    # install time (cmake --install --prefix may differ from the configured prefix).
    install(CODE "
        set(PAWNWISE_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/bin/pawnwise\")
        configure_file(\"${pawnwise_install_sources}/pawnwise.desktop.in\"
                       \"${CMAKE_BINARY_DIR}/install/pawnwise.desktop\" @ONLY)
        file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/applications\" TYPE FILE
             FILES \"${CMAKE_BINARY_DIR}/install/pawnwise.desktop\")
    ")
endif()
