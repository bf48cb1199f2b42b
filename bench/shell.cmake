# Restoring a full autosave ring, autosaving into it, and handing a finished search's move
# to the main thread.
if(TARGET pawnwise_shell)
    pawnwise_bench(shell_bench SOURCES ShellBench.cpp DEPENDS pawnwise_shell)
    target_compile_definitions(shell_bench PRIVATE
        PAWNWISE_PROGRAM_FOLDER="${CMAKE_BINARY_DIR}/bin")
    if(TARGET TestEngine)
        add_dependencies(shell_bench TestEngine)
    endif()
endif()
