# Copies the files the program reads at run time into the build tree:
#   bin/localization, bin/devices, bin/signature, bin/extdevlib   (beside the program)
#   Corvex/data/...                                (the data folder, in the program folder's parent)
# Each copy runs again only when one of its source files changed.

function(tessara_copy_tree name source_dir target_dir)
    file(GLOB_RECURSE _files CONFIGURE_DEPENDS LIST_DIRECTORIES false "${source_dir}/*")
    set(_stamp ${CMAKE_BINARY_DIR}/stamps/${name}.stamp)
    add_custom_command(OUTPUT ${_stamp}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${target_dir}
        COMMAND ${CMAKE_COMMAND} -E copy_directory ${source_dir} ${target_dir}
        COMMAND ${CMAKE_COMMAND} -E touch ${_stamp}
        DEPENDS ${_files}
        COMMENT "Laying out ${name}"
        VERBATIM)
    add_custom_target(runtree_${name} ALL DEPENDS ${_stamp})
endfunction()

function(tessara_add_run_tree)
    tessara_copy_tree(localization ${PROJECT_SOURCE_DIR}/localization ${TESSARA_BIN_DIR}/localization)
    tessara_copy_tree(devices ${PROJECT_SOURCE_DIR}/devices ${TESSARA_BIN_DIR}/devices)
    # Default signatures and location stamps of the certificate signatories
    tessara_copy_tree(signature ${PROJECT_SOURCE_DIR}/signature ${TESSARA_BIN_DIR}/signature)
    tessara_copy_tree(data ${PROJECT_SOURCE_DIR}/data ${TESSARA_DATA_DIR})
    # Power-sensor plug-ins run with the program's rights: only the owner may change the folder.
    file(MAKE_DIRECTORY ${TESSARA_BIN_DIR}/extdevlib)
    file(CHMOD ${TESSARA_BIN_DIR}/extdevlib DIRECTORY_PERMISSIONS
        OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    foreach(sub css javascript template resource instruction_templates)
        file(MAKE_DIRECTORY ${TESSARA_DATA_DIR}/${sub})
    endforeach()

    # Page plots: the chart library from the npm registry (installed by scripts/bootstrap).
    set(_echarts ${PROJECT_SOURCE_DIR}/node_modules/echarts/dist/echarts.min.js)
    if(NOT EXISTS ${_echarts})
        message(FATAL_ERROR "${_echarts} is missing: run scripts/bootstrap (npm ci) first")
    endif()
    add_custom_command(OUTPUT ${TESSARA_DATA_DIR}/javascript/echarts.min.js
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_echarts} ${TESSARA_DATA_DIR}/javascript/echarts.min.js
        DEPENDS ${_echarts} runtree_data
        VERBATIM)
    add_custom_target(runtree_echarts ALL DEPENDS ${TESSARA_DATA_DIR}/javascript/echarts.min.js)
endfunction()
