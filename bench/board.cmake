# A full paint of the main board and one step of the dragged-piece sprite.
if(TARGET pawnwise_board)
    pawnwise_bench(board_bench SOURCES BoardBench.cpp DEPENDS pawnwise_board)
    target_compile_definitions(board_bench PRIVATE
        PAWNWISE_RESOURCES="${PROJECT_SOURCE_DIR}/resources")
endif()
