# Restoring a full autosave ring, autosaving into it, and handing a finished search's move
# to the main thread.
if(TARGET pawnwise_controller)
    pawnwise_bench(controller_bench SOURCES ControllerBench.cpp DEPENDS pawnwise_controller)
    target_compile_definitions(controller_bench PRIVATE
        PAWNWISE_PROGRAM_FOLDER="${CMAKE_BINARY_DIR}/bin")
    if(TARGET TestEngine)
        add_dependencies(controller_bench TestEngine)
    endif()
endif()
