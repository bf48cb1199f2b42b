# The engine's search speed (nodes per second at a fixed depth) and its move generator.
pawnwise_bench(zugwerk_bench SOURCES ZugwerkBench.cpp DEPENDS zugwerk_core)
