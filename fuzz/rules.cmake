# Harnesses for the rules code: any text read as FEN, as SAN or as coordinate move text.
pawnwise_fuzzer(fuzz_fen SOURCES fuzz_fen.cpp DEPENDS pawnwise_rules)
pawnwise_fuzzer(fuzz_san SOURCES fuzz_san.cpp DEPENDS pawnwise_rules)
pawnwise_fuzzer(fuzz_textmove SOURCES fuzz_textmove.cpp DEPENDS pawnwise_rules)
