# Tries the layers test on small planted trees: each include against the
# grain, in every spelling, and a source outside every layer must fail it;
# a tree that keeps to its layers must pass.
#
#   cmake -DSCRATCH=<an empty folder> -P cmake/CheckLayersTest.cmake
cmake_minimum_required(VERSION 3.21)

function(plant name source text expect)
    set(tree ${SCRATCH}/${name})
    file(REMOVE_RECURSE ${tree})
    file(WRITE ${tree}/window/form1.h "#pragma once\n")
    file(WRITE ${tree}/frame/helpers.h "#pragma once\n")
    file(WRITE ${tree}/tagwrite/batchrun.h "#pragma once\n")
    file(WRITE ${tree}/${source} "${text}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree}
        -P ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(expect STREQUAL "pass" AND NOT status EQUAL 0)
        message(SEND_ERROR "${name}: should pass, failed:\n${out}")
    elseif(expect STREQUAL "fail" AND status EQUAL 0)
        message(SEND_ERROR "${name}: should fail, passed:\n${out}")
    endif()
endfunction()

plant(keeps tagwrite/run.cpp "#include \"frame/helpers.h\"\n#include <QString>\n#include <sys/stat.h>" pass)
plant(beside tagwrite/run.cpp "#include \"batchrun.h\"" pass)
plant(quoted tagwrite/run.cpp "#include \"window/form1.h\"" fail)
plant(angled tagwrite/run.cpp "#include <window/form1.h>" fail)
plant(dotdot tagwrite/run.cpp "#include \"tagwrite/../window/form1.h\"" fail)
plant(relative tagwrite/run.cpp "#include \"../window/form1.h\"" fail)
plant(spaced tagwrite/run.cpp "  #  include   <window/./form1.h>" fail)
plant(nowhere tagwrite/run.cpp "#include \"tagwrite/gone.h\"" fail)
plant(unlisted stray/run.cpp "#include \"frame/helpers.h\"" fail)
plant(testheader tagwrite/run.cpp "#include \"tests/support/files.h\"" fail)
