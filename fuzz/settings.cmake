# The settings file parser: any bytes parse, and what is written back reads the same.
pawnwise_fuzzer(fuzz_settings SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_settings.cpp
    DEPENDS pawnwise_platform_core)
