# The engine's position input: any FEN text and move texts, then a short search.
pawnwise_fuzzer(fuzz_zugwerk SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_zugwerk.cpp DEPENDS zugwerk_core)
