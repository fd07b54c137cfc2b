# The layers test: fails when a source includes a header of a library above
# its own or beside it. The layers are those of cmake/Layers.cmake; a file
# belongs to the layer of the deepest folder that holds it. A header named by
# a path that leads nowhere (left behind by a move) fails too. Tests are left
# out: they may use whatever they test with.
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

set(patterns "")
foreach(library ${BW_LAYERS})
    set(folder ${SOURCE_DIR}/${BW_LAYER_FOLDER_${library}})
    list(APPEND patterns ${folder}/*.cpp ${folder}/*.h)
endforeach()
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${patterns})
list(REMOVE_DUPLICATES sources)
list(FILTER sources EXCLUDE REGEX "(^|/)tests/")
list(SORT sources)

set(faults 0)
foreach(source ${sources})
    layer_of(${source} own)
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
        string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*" "\\1" header "${line}")
        # Generated files (ui_*.h, *.moc) are named without a folder.
        if(NOT header MATCHES "/")
            continue()
        endif()
        layer_of(${header} theirs)
        if(NOT theirs)
            set(theirs "no library")
        elseif(NOT EXISTS ${SOURCE_DIR}/${header})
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
