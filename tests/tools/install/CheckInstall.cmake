# cmake -DBUILD_DIR=<build> -DSTAGE=<folder> -DGUI=<ON|OFF> -DVALIDATE=<desktop-file-validate>
#       -P CheckInstall.cmake
# Installs the build with DESTDIR=<folder> under a prefix that differs from the configured one
# and checks every installed path; parts the build did not make are not expected.
set(prefix /opt/pawnwise-check)
set(root "${STAGE}${prefix}")
file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE}
                        ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${code}):\n${out}${err}")
endif()

set(failures "")
function(expect_file path)
    if(NOT EXISTS "${root}/${path}" OR IS_DIRECTORY "${root}/${path}")
        string(APPEND failures "\n  missing ${path}")
        set(failures "${failures}" PARENT_SCOPE)
    endif()
endfunction()
function(expect_executable path)
    execute_process(COMMAND test -x "${root}/${path}" RESULT_VARIABLE code)
    if(NOT code EQUAL 0)
        string(APPEND failures "\n  not an executable: ${path}")
        set(failures "${failures}" PARENT_SCOPE)
    endif()
endfunction()

# The program folder: what the build made, nothing left out.
expect_file(lib/pawnwise/PawnwiseZorav.htm)
foreach(program pawnwise pawnwise-help pawnwise-cli)
    if(EXISTS "${BUILD_DIR}/bin/${program}")
        expect_executable(lib/pawnwise/${program})
    endif()
endforeach()
foreach(file Zugwerk.pge move1.wav move2.wav move3.wav move4.wav)
    if(EXISTS "${BUILD_DIR}/bin/${file}")
        expect_file(lib/pawnwise/${file})
    endif()
endforeach()
file(GLOB stray RELATIVE "${root}" "${root}/*")
list(REMOVE_ITEM stray lib bin share)
if(stray)
    string(APPEND failures "\n  unexpected entries in the prefix: ${stray}")
endif()

if(GUI)
    expect_executable(bin/pawnwise)
    expect_file(share/applications/pawnwise.desktop)
    expect_file(share/icons/hicolor/scalable/apps/pawnwise.svg)
    expect_file(share/icons/hicolor/64x64/apps/pawnwise.png)

    # The launcher runs the program of the folder beside it, with the arguments unchanged,
    # also when it is reached through a link (as from a folder on the path).
    set(fake "${STAGE}/fake")
    file(MAKE_DIRECTORY "${fake}/bin" "${fake}/lib/pawnwise" "${fake}/path")
    file(COPY "${root}/bin/pawnwise" DESTINATION "${fake}/bin")
    file(WRITE "${fake}/lib/pawnwise/pawnwise" "#!/bin/sh\nprintf '%s|' \"$0\" \"$@\"\n")
    file(CHMOD "${fake}/lib/pawnwise/pawnwise" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    file(CREATE_LINK "${fake}/bin/pawnwise" "${fake}/path/pawnwise" SYMBOLIC)
    execute_process(COMMAND "${fake}/path/pawnwise" --zoom 2 "a game.pgn"
                    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT code EQUAL 0 OR NOT out MATCHES "/lib/pawnwise/pawnwise\\|--zoom\\|2\\|a game\\.pgn\\|$")
        string(APPEND failures "\n  launcher ran: ${code} ${out}${err}")
    endif()

    set(desktop "${root}/share/applications/pawnwise.desktop")
    if(EXISTS "${desktop}")
        file(READ "${desktop}" entry)
        if(NOT entry MATCHES "\nExec=${prefix}/bin/pawnwise %f\n")
            string(APPEND failures "\n  desktop entry does not start ${prefix}/bin/pawnwise")
        endif()
        if(NOT VALIDATE)
            string(APPEND failures "\n  desktop-file-validate not found (desktop-file-utils)")
        else()
            execute_process(COMMAND ${VALIDATE} "${desktop}" RESULT_VARIABLE code
                            OUTPUT_VARIABLE out ERROR_VARIABLE err)
            if(NOT code EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
                string(APPEND failures "\n  desktop-file-validate: ${out}${err}")
            endif()
        endif()
    endif()

    # The PNG icon is 64 x 64 pixels (width and height in its header).
    set(png "${root}/share/icons/hicolor/64x64/apps/pawnwise.png")
    if(EXISTS "${png}")
        file(READ "${png}" header HEX LIMIT 24)
        if(NOT header MATCHES "^89504e470d0a1a0a.*0000004000000040$")
            string(APPEND failures "\n  pawnwise.png is not a 64 x 64 PNG: ${header}")
        endif()
    endif()
endif()

if(failures)
    message(FATAL_ERROR "install into ${root}:${failures}")
endif()
