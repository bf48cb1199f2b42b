# The window program: start to first paint with a full autosave ring, a panel paint, and the
# engine's move on the board.
if(TARGET pawnwise_gui)
    pawnwise_bench(gui_bench SOURCES GuiBench.cpp DEPENDS pawnwise_gui)
    target_compile_definitions(gui_bench PRIVATE
        PAWNWISE_BUILD_PROGRAM_FOLDER="${CMAKE_BINARY_DIR}/bin")
    foreach(runtime TestEngine pawnwise_resources)
        if(TARGET ${runtime})
            add_dependencies(gui_bench ${runtime})
        endif()
    endforeach()
endif()
