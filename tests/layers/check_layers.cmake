# Checks the include lines of every source under SOURCE_DIR against the layer rules and fails with
# one line per offence:
#   - a screen folder includes no other screen folder's files (main_layout assembles them all);
#   - core includes nothing from providers/, services/, widgets/ or screens/;
#   - core, services and providers include no widget header (widgets/, screens/, Qt Widgets);
#   - no kit widget includes the storage (LocalStorage.h): it reads the providers and the sync.
# A quoted include is resolved like the compiler does: beside the including file first, then from
# SOURCE_DIR; so "../attendance/X.h" counts as the folder it names.
#
#   cmake -DSOURCE_DIR=<src> [-DALLOWED=<file>] -P check_layers.cmake
#   cmake -DSOURCE_DIR=<tree> -DEXPECTED=<file> -P check_layers.cmake
# ALLOWED lists offences (one line each, as reported) that are being mended elsewhere and pass for
# now; one no longer found is named so that its line can go. With EXPECTED, passes only when the
# offences found are exactly the file's lines (checks the rules on a tree made to break them).

cmake_minimum_required(VERSION 3.20)

if(NOT DEFINED SOURCE_DIR OR NOT IS_DIRECTORY "${SOURCE_DIR}")
    message(FATAL_ERROR "check_layers: SOURCE_DIR is not a folder: '${SOURCE_DIR}'")
endif()
get_filename_component(root "${SOURCE_DIR}" REALPATH)

file(GLOB_RECURSE sources RELATIVE "${root}" "${root}/*.h" "${root}/*.cpp")
list(SORT sources)

set(offences)
foreach(source ${sources})
    get_filename_component(sourceDir "${root}/${source}" DIRECTORY)
    file(STRINGS "${root}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
        if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
            continue()
        endif()
        set(quoted FALSE)
        if(CMAKE_MATCH_1 STREQUAL "\"")
            set(quoted TRUE)
        endif()
        set(written "${CMAKE_MATCH_2}")
        set(target "${written}")
        if(quoted)
            # Beside the including file first (only when it exists there), else from the root.
            if(EXISTS "${sourceDir}/${written}")
                cmake_path(SET resolved NORMALIZE "${sourceDir}/${written}")
            else()
                cmake_path(SET resolved NORMALIZE "${root}/${written}")
            endif()
            file(RELATIVE_PATH target "${root}" "${resolved}")
        endif()

        set(reason "")
        if(source MATCHES "^screens/([^/]+)/")
            set(from "${CMAKE_MATCH_1}")
            if(quoted AND NOT from STREQUAL "main_layout" AND target MATCHES "^screens/([^/]+)/")
                if(NOT CMAKE_MATCH_1 STREQUAL from)
                    set(reason "another screen folder's file")
                endif()
            endif()
        elseif(source MATCHES "^core/")
            if(quoted AND target MATCHES "^(providers|services|widgets|screens)/")
                set(reason "core includes ${CMAKE_MATCH_1}/")
            endif()
        endif()
        if(reason STREQUAL "" AND source MATCHES "^(core|services|providers)/")
            if((quoted AND target MATCHES "^(widgets|screens)/") OR (NOT quoted AND target MATCHES "^QtWidgets/"))
                set(reason "widget header below the widgets")
            endif()
        endif()
        if(reason STREQUAL "" AND source MATCHES "^widgets/" AND target MATCHES "(^|/)LocalStorage\\.h$")
            set(reason "kit widget reads the storage")
        endif()

        if(NOT reason STREQUAL "")
            list(APPEND offences "${source} includes ${written} (${reason})")
        endif()
    endforeach()
endforeach()

list(LENGTH sources checked)
if(DEFINED EXPECTED)
    file(STRINGS "${EXPECTED}" expected)
    list(SORT expected)
    list(SORT offences)
    if(NOT offences STREQUAL expected)
        list(JOIN expected "\n  " expectedText)
        list(JOIN offences "\n  " foundText)
        message(FATAL_ERROR "check_layers: expected offences:\n  ${expectedText}\nfound:\n  ${foundText}")
    endif()
    message(STATUS "check_layers: the ${checked} files break the rules as expected")
    return()
endif()

if(DEFINED ALLOWED)
    file(STRINGS "${ALLOWED}" allowed)
    foreach(entry ${allowed})
        list(FIND offences "${entry}" at)
        if(at EQUAL -1)
            message(STATUS "check_layers: no longer found, remove from ${ALLOWED}: ${entry}")
        else()
            list(REMOVE_AT offences ${at})
        endif()
    endforeach()
endif()
if(offences)
    list(LENGTH offences count)
    list(JOIN offences "\n  " text)
    message(FATAL_ERROR "check_layers: ${count} include(s) break the layer rules:\n  ${text}")
endif()
message(STATUS "check_layers: ${checked} files keep the layer rules")
