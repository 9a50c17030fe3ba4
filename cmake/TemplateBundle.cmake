# The template bundle: the test templates the engine builds its pages from, compiled into
# the program that links it.
#
# Source layout: <source>/<family>/<version>/<files>. Every file of a version folder, at any
# depth, becomes the resource ":/<family>/<version>/<path inside the version folder>"
# (pages load them as "qrc:/<family>/<version>/..."). A file named <stem>.ru.<ext> is the
# Russian variant of <stem>.<ext>: it is stored under the same path for the language
# Russian, and the resource system returns it when the default QLocale is Russian.
# Files directly in <source> or in a family folder, and hidden files and folders, are not
# part of the bundle.
#
# Checked when the build is configured (an error stops it):
#   - every version folder holds info.ini whose [info] "name" and "version" are the family
#     and version folder names, because the engine and the template tools address a
#     version by those two values;
#   - every Russian variant has its default file.
#
# tessara_template_bundle(<target> <source folder>)
#   Creates the OBJECT library <target>, which registers the bundle when the program that
#   links it is loaded. The resource description is written to
#   <current build folder>/<target>/templates.qrc; its path is the target property
#   TESSARA_RESOURCE_DESCRIPTION.
include_guard(GLOBAL)

function(_tessara_xml_escape out text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    string(REPLACE "\"" "&quot;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The value of <key> in section [info] of an INI file, without blanks and quotes around it.
function(_tessara_info_value out file key)
    file(STRINGS "${file}" _lines)
    set(_section "")
    set(_value "")
    foreach(_line IN LISTS _lines)
        string(STRIP "${_line}" _line)
        if(_line MATCHES "^\\[(.*)\\]$")
            set(_section "${CMAKE_MATCH_1}")
        elseif(_section STREQUAL "info" AND _line MATCHES "^${key}[ \t]*=(.*)$")
            string(STRIP "${CMAKE_MATCH_1}" _value)
            if(_value MATCHES "^\"(.*)\"$")
                set(_value "${CMAKE_MATCH_1}")
            endif()
            break()
        endif()
    endforeach()
    set(${out} "${_value}" PARENT_SCOPE)
endfunction()

function(tessara_template_bundle target source_dir)
    file(GLOB_RECURSE _files CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE "${source_dir}" "${source_dir}/*")
    list(SORT _files CASE INSENSITIVE)

    set(_versions "")
    foreach(_rel IN LISTS _files)
        if(_rel MATCHES "(^|/)\\." OR NOT _rel MATCHES "^([^/]+)/([^/]+)/(.+)$")
            continue()
        endif()
        set(_version "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
        set(_inner "${CMAKE_MATCH_3}")
        string(MD5 _id "${_version}")
        if(NOT _version IN_LIST _versions)
            list(APPEND _versions "${_version}")
        endif()
        if(_inner MATCHES "^(.*/)?([^/]+)\\.ru(\\.[^./]+)$")
            list(APPEND _ru_${_id} "${CMAKE_MATCH_1}${CMAKE_MATCH_2}${CMAKE_MATCH_3}|${_rel}")
        else()
            list(APPEND _default_${_id} "${_inner}")
        endif()
    endforeach()

    set(_qrc "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n")
    foreach(_version IN LISTS _versions)
        string(MD5 _id "${_version}")
        string(REGEX MATCH "^[^/]+" _family "${_version}")
        string(REGEX REPLACE "^[^/]+/" "" _name "${_version}")
        set(_ini "${source_dir}/${_version}/info.ini")
        if(NOT "info.ini" IN_LIST _default_${_id})
            message(FATAL_ERROR "Template bundle: \"${source_dir}/${_version}\" has no info.ini")
        endif()
        _tessara_info_value(_ini_name "${_ini}" name)
        _tessara_info_value(_ini_version "${_ini}" version)
        if(NOT _ini_name STREQUAL _family OR NOT _ini_version STREQUAL _name)
            message(FATAL_ERROR "Template bundle: \"${_ini}\" names \"${_ini_name}\" version "
                "\"${_ini_version}\", but lies in \"${_version}\"; the folders must be named "
                "after its [info] name and version")
        endif()

        _tessara_xml_escape(_prefix "/${_version}")
        string(APPEND _qrc " <qresource prefix=\"${_prefix}\">\n")
        foreach(_inner IN LISTS _default_${_id})
            _tessara_xml_escape(_alias "${_inner}")
            _tessara_xml_escape(_path "${source_dir}/${_version}/${_inner}")
            string(APPEND _qrc "  <file alias=\"${_alias}\">${_path}</file>\n")
        endforeach()
        string(APPEND _qrc " </qresource>\n")
        if(_ru_${_id})
            string(APPEND _qrc " <qresource prefix=\"${_prefix}\" lang=\"ru\">\n")
            foreach(_entry IN LISTS _ru_${_id})
                string(REGEX MATCH "^[^|]+" _inner "${_entry}")
                string(REGEX REPLACE "^[^|]+\\|" "" _rel "${_entry}")
                if(NOT _inner IN_LIST _default_${_id})
                    message(FATAL_ERROR "Template bundle: \"${source_dir}/${_rel}\" is a Russian "
                        "variant without its default file \"${_inner}\"")
                endif()
                _tessara_xml_escape(_alias "${_inner}")
                _tessara_xml_escape(_path "${source_dir}/${_rel}")
                string(APPEND _qrc "  <file alias=\"${_alias}\">${_path}</file>\n")
            endforeach()
            string(APPEND _qrc " </qresource>\n")
        endif()
    endforeach()
    string(APPEND _qrc "</RCC>\n")

    set(_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}")
    set(_description "${_dir}/templates.qrc")
    file(WRITE "${_dir}/templates.qrc.new" "${_qrc}")
    configure_file("${_dir}/templates.qrc.new" "${_description}" COPYONLY)

    if(_versions)
        # Resource format 1 and zlib compression, which every Qt 5 resource reader takes.
        qt5_add_resources(_out "${_description}" OPTIONS --format-version 1 --compress-algo zlib)
    else()
        set(_out "${_dir}/no_templates.cpp")
        if(NOT EXISTS "${_out}")
            file(WRITE "${_out}" "// No test template has been added to this bundle yet.\n")
        endif()
    endif()
    add_library(${target} OBJECT "${_out}")
    set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
        TESSARA_RESOURCE_DESCRIPTION "${_description}")
    target_link_libraries(${target} PRIVATE Qt5::Core)
endfunction()
