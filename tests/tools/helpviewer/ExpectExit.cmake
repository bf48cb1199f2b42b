# cmake -DEXPECT=<code> "-DCOMMAND=<program>|<arg>|..." [-DWORKDIR=<dir>] -P ExpectExit.cmake
# Runs the command and fails unless it exits with the expected code.
string(REPLACE "|" ";" COMMAND "${COMMAND}")
if(NOT WORKDIR)
    set(WORKDIR .)
endif()
execute_process(COMMAND ${COMMAND} WORKING_DIRECTORY "${WORKDIR}" RESULT_VARIABLE code
                OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT "${code}" STREQUAL "${EXPECT}")
    message(FATAL_ERROR "${COMMAND}\nexited with ${code}, expected ${EXPECT}\n${out}${err}")
endif()
