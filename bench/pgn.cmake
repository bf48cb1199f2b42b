# Indexing (tag sections only) and complete reading of a generated corpus of games.
pawnwise_bench(bench_pgn SOURCES ${CMAKE_CURRENT_LIST_DIR}/PgnBench.cpp
               DEPENDS pawnwise_database pawnwise_pgngen)
