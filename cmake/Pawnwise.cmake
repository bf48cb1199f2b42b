# Shared compiler settings for every target of the project.

set(PAWNWISE_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
# GCC spells the local-shadowing warning -Wshadow=local; clang (the fuzz build) has its own.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND PAWNWISE_WARNINGS -Wshadow=local)
else()
    list(APPEND PAWNWISE_WARNINGS -Wshadow-uncaptured-local)
endif()
if(PAWNWISE_WERROR)
    list(APPEND PAWNWISE_WARNINGS -Werror)
endif()

if(PAWNWISE_SANITIZE STREQUAL "address-undefined")
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
elseif(PAWNWISE_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT PAWNWISE_SANITIZE STREQUAL "")
    message(FATAL_ERROR "Unknown PAWNWISE_SANITIZE value: ${PAWNWISE_SANITIZE}")
endif()

# Our own code: warnings on, no exceptions (failures are results).
function(pawnwise_code target)
    target_compile_options(${target} PRIVATE ${PAWNWISE_WARNINGS} -fno-exceptions)
endfunction()

# A static library of the core: sources in the folder, headers included as "folder/Name.h".
function(pawnwise_library target)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
    pawnwise_code(${target})
endfunction()

find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

# A test program: GoogleTest, registered with ctest test by test.
# LABELS threaded marks tests that also run under ThreadSanitizer.
function(pawnwise_test target)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;LABELS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gtest_main)
    target_compile_options(${target} PRIVATE ${PAWNWISE_WARNINGS})
    target_compile_definitions(${target} PRIVATE
        PAWNWISE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if("threaded" IN_LIST ARG_LABELS)
        add_dependencies(threaded_tests ${target})
    endif()
    set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    if(ARG_LABELS)
        list(APPEND props LABELS "${ARG_LABELS}")
    endif()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# Tests labelled "threaded" are built by this target for the ThreadSanitizer run.
add_custom_target(threaded_tests)
# The libFuzzer harnesses, built by this target when PAWNWISE_FUZZ is on.
add_custom_target(fuzzers)

if(PAWNWISE_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

function(pawnwise_fuzzer target)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_DEPENDS})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    target_compile_options(${target} PRIVATE ${PAWNWISE_WARNINGS})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_dependencies(fuzzers ${target})
endfunction()
