# The PGN reader on arbitrary bytes: whole games (with a write and read-back check) and
# tag sections as the database's index scan reads them.
pawnwise_fuzzer(fuzz_pgn_read_game SOURCES fuzz_pgn_read_game.cpp DEPENDS pawnwise_pgn)
pawnwise_fuzzer(fuzz_pgn_read_headers SOURCES fuzz_pgn_read_headers.cpp DEPENDS pawnwise_pgn)
