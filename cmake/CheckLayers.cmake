# The layers test: fails when a source includes a header of a library above
# its own or beside it, in any spelling ("..." or <...>, with "." or ".."
# in the path), and when a program source lies in no layer's folder. The
# layers are those of cmake/Layers.cmake. A header named by a path that leads
# nowhere (left behind by a move) fails too. Tests, the test support, the
# benchmarks and the fuzzer are left out: they may use whatever they test with.
#
#   cmake -DSOURCE_DIR=<the source tree> -P cmake/CheckLayers.cmake
cmake_minimum_required(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

# The layer of a file by its path from the top of the tree; empty for none.
function(layer_of path result)
    get_filename_component(folder "${path}" DIRECTORY)
    set(found "")
    set(found_length 0)
    foreach(library ${BW_LAYERS})
        set(layer_folder ${BW_LAYER_FOLDER_${library}})
        string(LENGTH "${layer_folder}" length)
        if((folder STREQUAL layer_folder OR folder MATCHES "^${layer_folder}/")
           AND length GREATER found_length)
            set(found ${library})
            set(found_length ${length})
        endif()
    endforeach()
    set(${result} "${found}" PARENT_SCOPE)
endfunction()

# What each library may include: itself and everything below it.
foreach(library ${BW_LAYERS})
    set(allowed_${library} ${library})
    foreach(below ${BW_LAYER_BELOW_${library}})
        list(APPEND allowed_${library} ${allowed_${below}})
    endforeach()
    list(REMOVE_DUPLICATES allowed_${library})
endforeach()

# Every C++ source of the tree but those left out: one outside every layer fails.
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
list(FILTER sources EXCLUDE REGEX "(^|/)tests/|^bench/|^fuzz/|^build[^/]*/|^\\.")
list(SORT sources)

set(faults 0)
foreach(source ${sources})
    layer_of(${source} own)
    if(NOT own)
        message("${source} lies in no layer's folder")
        math(EXPR faults "${faults} + 1")
        continue()
    endif()
    get_filename_component(source_folder ${source} DIRECTORY)
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line ${includes})
        string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]*)[\">].*" "\\1" header "${line}")
        set(quoted OFF)
        if(line MATCHES "include[ \t]*\"")
            set(quoted ON)
        endif()
        # Generated files (ui_*.h, *.moc) are named without a folder, as are
        # the system's and Qt's headers.
        if(NOT header MATCHES "/")
            continue()
        endif()
        # A quoted name is found beside the source first, then from the top.
        set(resolved "")
        if(quoted AND EXISTS ${SOURCE_DIR}/${source_folder}/${header})
            get_filename_component(resolved ${SOURCE_DIR}/${source_folder}/${header} ABSOLUTE)
        else()
            get_filename_component(resolved ${SOURCE_DIR}/${header} ABSOLUTE)
        endif()
        file(RELATIVE_PATH header_path ${SOURCE_DIR} ${resolved})
        # Only the tree's own headers have a layer: <QString>, <sys/stat.h>
        # and the like name nothing of ours.
        string(REGEX MATCH "^[^/]+" top "${header_path}")
        if(NOT quoted AND NOT EXISTS ${SOURCE_DIR}/${top})
            continue()
        endif()
        if(header_path MATCHES "^\\.\\./")
            set(theirs "outside the tree")
        else()
            layer_of(${header_path} theirs)
        endif()
        if(theirs STREQUAL "outside the tree")
        elseif(header_path MATCHES "(^|/)tests/")
            set(theirs "tests")
        elseif(NOT theirs)
            set(theirs "no library")
        elseif(NOT EXISTS ${resolved})
            set(theirs "no such file")
        endif()
        if(NOT theirs IN_LIST allowed_${own})
            message("${source} (${own}) includes ${header} (${theirs})")
            math(EXPR faults "${faults} + 1")
        endif()
    endforeach()
endforeach()

list(LENGTH sources count)
if(count EQUAL 0)
    message(FATAL_ERROR "No sources found under ${SOURCE_DIR}")
endif()
if(faults GREATER 0)
    message(FATAL_ERROR "${faults} includes of ${count} sources reach above or beside their layer")
endif()
message(STATUS "All ${count} sources include only their own layer and those below it")
