# The window program: start to first paint with a full autosave ring, a panel paint, and the
# engine's move on the board.
if(TARGET pawnwise_window)
    pawnwise_bench(window_bench SOURCES WindowBench.cpp DEPENDS pawnwise_window)
    target_compile_definitions(window_bench PRIVATE
        PAWNWISE_BUILD_PROGRAM_FOLDER="${CMAKE_BINARY_DIR}/bin")
    foreach(runtime TestEngine pawnwise_resources)
        if(TARGET ${runtime})
            add_dependencies(window_bench ${runtime})
        endif()
    endforeach()
endif()
