# Perft speed and notation speed of the rules code.
pawnwise_bench(perft_bench SOURCES PerftBench.cpp DEPENDS pawnwise_rules)
