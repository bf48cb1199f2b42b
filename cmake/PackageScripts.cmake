# Run by cpack after it built the Debian package (CPACK_POST_BUILD_SCRIPTS). CPack gives a
# package maintainer scripts that call ldconfig whenever a shared object lies below /usr/lib,
# but the engine plug-in in /usr/lib/pawnwise is loaded by path and never through the
# linker's cache: the package is rebuilt without those scripts.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    if(NOT deb MATCHES "\\.deb$")
        continue()
    endif()
    set(tree "${CPACK_TOPLEVEL_DIRECTORY}/without-ldconfig")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND dpkg-deb --raw-extract "${deb}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    foreach(script postinst postrm)
        set(path "${tree}/DEBIAN/${script}")
        if(EXISTS "${path}")
            file(READ "${path}" text)
            string(REGEX REPLACE "^#!/bin/sh\n+set -e\n+" "" rest "${text}")
            string(REGEX REPLACE "if \\[ \"\\$1\" = \"[a-z]+\" \\]; then\n[ \t]*ldconfig\nfi\n*" ""
                   rest "${rest}")
            if(NOT rest STREQUAL "")
                message(FATAL_ERROR "${script} does more than call ldconfig:\n${text}")
            endif()
            file(REMOVE "${path}")
        endif()
    endforeach()
    execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build "${tree}" "${deb}"
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${tree}")
endforeach()
