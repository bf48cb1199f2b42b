# cmake -DHELP_FILE=<path> -P CheckHelpFile.cmake
# The help file that the program opens at fixed anchors: every anchor is there once, as name
# and as id; every link stays inside the file and lands on an anchor; nothing is loaded from
# elsewhere (no scripts, images, frames, style sheets).
if(NOT EXISTS "${HELP_FILE}")
    message(FATAL_ERROR "help file missing: ${HELP_FILE}")
endif()
file(READ "${HELP_FILE}" html)
set(failures "")

foreach(anchor Main_Contents About GameDetails GameMoves Options Promotion SetupBoard)
    foreach(attribute name id)
        string(REGEX MATCHALL "${attribute}=\"${anchor}\"" hits "${html}")
        list(LENGTH hits count)
        if(NOT count EQUAL 1)
            string(APPEND failures "\n  ${attribute}=\"${anchor}\" found ${count} times")
        endif()
    endforeach()
endforeach()

string(REGEX MATCHALL "href=\"[^\"]*\"" links "${html}")
list(LENGTH links link_count)
if(link_count LESS 10)
    string(APPEND failures "\n  only ${link_count} links: the contents list is missing")
endif()
foreach(link ${links})
    if(NOT link MATCHES "^href=\"#([A-Za-z_][A-Za-z0-9_]*)\"$")
        string(APPEND failures "\n  link leaves the file: ${link}")
    elseif(NOT html MATCHES "name=\"${CMAKE_MATCH_1}\"")
        string(APPEND failures "\n  link to a missing anchor: ${link}")
    endif()
endforeach()

string(TOLOWER "${html}" lower)
foreach(forbidden "<script" "<img" "<link" "<iframe" "<frame" "<object" "<embed" "src=" "url(" "@import")
    string(FIND "${lower}" "${forbidden}" at)
    if(NOT at EQUAL -1)
        string(APPEND failures "\n  loads something from elsewhere: ${forbidden}")
    endif()
endforeach()

# The page is written in ASCII with entities, so no viewer can misread its encoding.
if(html MATCHES "[^\t\n\r -~]")
    string(APPEND failures "\n  bytes other than printable ASCII (use entities)")
endif()

if(failures)
    message(FATAL_ERROR "${HELP_FILE}:${failures}")
endif()
