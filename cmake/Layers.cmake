# The program's layers, from the ground floor up: each library, the folder
# that holds its sources, and the libraries it stands on. A source may
# include the headers of its own library and of every library below it, never
# of one above it or beside it. Each library links what it stands on from
# here, and the layers test (cmake/CheckLayers.cmake) holds every source to it.
# Each folder is at the top of the tree: no layer lives inside another's.

macro(bw_layer library folder)
    foreach(below ${ARGN})
        if(NOT below IN_LIST BW_LAYERS)
            message(FATAL_ERROR "${library} stands on ${below}, which is not below it")
        endif()
    endforeach()
    list(APPEND BW_LAYERS ${library})
    set(BW_LAYER_FOLDER_${library} ${folder})
    set(BW_LAYER_BELOW_${library} ${ARGN})
endmacro()

#        library            folder             stands on
bw_layer(bw_tagtable        tagtable)
bw_layer(bw_frame           frame              bw_tagtable)
bw_layer(bw_exiftool        exiftool           bw_frame)
bw_layer(bw_filelist        filelist           bw_frame)
bw_layer(bw_tagwrite        tagwrite           bw_exiftool)
bw_layer(bw_cli             cli                bw_tagwrite bw_filelist)
bw_layer(bw_filelistwidgets filelistwidgets    bw_filelist)
bw_layer(bw_splash          splash             bw_frame)
bw_layer(bw_window          window             bw_filelistwidgets bw_tagwrite bw_splash)
bw_layer(brindlewick        program            bw_window bw_cli)
