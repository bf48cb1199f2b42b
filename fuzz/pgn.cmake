# The PGN reader on arbitrary bytes: whole games (with a write and read-back check) and
# tag sections as the database's index scan reads them.
pawnwise_fuzzer(fuzz_pgn_read_game SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzPgnReadGame.cpp
                DEPENDS pawnwise_pgn)
pawnwise_fuzzer(fuzz_pgn_read_headers SOURCES ${CMAKE_CURRENT_LIST_DIR}/FuzzPgnReadHeaders.cpp
                DEPENDS pawnwise_pgn)
