# bw_add_test(<name> SOURCES <files...> [LIBS <targets...>] [POSIX_ONLY])
# One executable per test class, run headless by CTest. POSIX_ONLY tests
# drive real processes, signals and file modes the POSIX way (a stand-in
# ExifTool started by its #! line, kill(), chmod()): Windows builds leave them out.
function(bw_add_test name)
    cmake_parse_arguments(ARG "POSIX_ONLY" "" "SOURCES;LIBS" ${ARGN})
    if(ARG_POSIX_ONLY AND WIN32)
        return()
    endif()
    qt_add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE bw_testsupport Qt6::Test ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BRINDLEWICK_PROGRAM_DIR=${BRINDLEWICK_PROGRAM_DIR};BRINDLEWICK_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
        TIMEOUT 300)
endfunction()
