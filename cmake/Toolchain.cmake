# Compiler settings shared by every target of the project.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    # Most targets compile with a precompiled header passed by -include. ccache reuses such an
    # object only when told that a macro defined before the header, a time macro and a header
    # time stamp newer than the compilation (the header is precompiled in the same build) do not
    # change it; its own default refuses them and compiles every time.
    set(_ccache env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${_ccache})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_ccache})
endif()

if(TESSARA_SANITIZE_ADDRESS AND TESSARA_SANITIZE_THREAD)
    message(FATAL_ERROR "AddressSanitizer and ThreadSanitizer cannot be combined")
endif()
if(TESSARA_SANITIZE_ADDRESS)
    # Undefined behaviour stops the program, as a memory error does: a test that runs into it
    # fails instead of printing a report and passing.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
endif()
if(TESSARA_SANITIZE_THREAD)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# Everything is laid out as it runs: the program folder and the data folder beside it.
set(TESSARA_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
set(TESSARA_DATA_DIR ${CMAKE_BINARY_DIR}/Corvex/data)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${TESSARA_BIN_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${TESSARA_BIN_DIR})
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
# Libraries beside the program are found through the run path, never through LD_LIBRARY_PATH.
set(CMAKE_BUILD_RPATH "\$ORIGIN;\$ORIGIN/..")
set(CMAKE_BUILD_WITH_INSTALL_RPATH OFF)

# Warnings on, for the project's own targets only.
function(tessara_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_BYTEARRAY QT_DEPRECATED_WARNINGS_SINCE=0x050F00)
endfunction()

# The sources of a folder. A folder whose code has not been written yet still
# yields a target, built from one empty file.
# tessara_folder_sources(<out-var> TARGET <target>)
function(tessara_folder_sources out)
    cmake_parse_arguments(F "" "TARGET" "" ${ARGN})
    if(NOT F_TARGET)
        message(FATAL_ERROR "tessara_folder_sources: TARGET is required")
    endif()
    file(GLOB _sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    list(FILTER _sources EXCLUDE REGEX "/main\\.cpp$")
    if(NOT _sources)
        set(_empty ${CMAKE_CURRENT_BINARY_DIR}/empty_folder.cpp)
        if(NOT EXISTS ${_empty})
            file(WRITE ${_empty} "// This folder has no sources yet.\n")
        endif()
        set(_sources ${_empty})
    endif()
    # Under Ninja the code generators (moc, uic, rcc) run again only when a file they
    # already know changes, so a file added to the folder (no CMakeLists edit, the list is
    # globbed) would never be seen by moc. When the folder's list changes, drop the
    # target's generator time stamp so that they run again.
    string(REPLACE ";" "\n" _listing "${_sources}")
    set(_record ${CMAKE_CURRENT_BINARY_DIR}/folder_sources_${F_TARGET}.txt)
    set(_old "")
    if(EXISTS ${_record})
        file(READ ${_record} _old)
    endif()
    if(NOT "${_old}" STREQUAL "${_listing}")
        file(WRITE ${_record} "${_listing}")
        get_target_property(_target_dir ${F_TARGET} BINARY_DIR)
        file(REMOVE ${_target_dir}/${F_TARGET}_autogen/timestamp)
    endif()
    set(${out} ${_sources} PARENT_SCOPE)
endfunction()
