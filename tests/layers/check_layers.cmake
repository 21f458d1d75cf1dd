# Checks the include lines of every source under SOURCE_DIR against the layer rules and fails with
# one line per offence:
#   - a screen folder includes no other screen folder's files (main_layout assembles them all): what
#     two screens share lives in the kit;
#   - the kit (widgets/) includes nothing from screens/ or app/: screens are made of it, not the reverse;
#   - screens include nothing from app/ (the application is made of the screens);
#   - core includes nothing from providers/, services/, widgets/ or screens/;
#   - core, services and providers include no widget header (widgets/, screens/, Qt Widgets);
#   - no kit widget includes the storage (LocalStorage.h): it reads the providers and the sync;
#   - every .cpp under screens/ reaches a widget or Gui header (through its own includes or those of
#     the tree's headers it includes): a module's rules without one live in core/<module>/;
#   - only core/utils/Clock reads the current date or time (QDate::currentDate and the like);
#   - only the files of the threads (the pools' own files, the network thread, the storage's writer,
#     the application's set-up of Qt's pool) start threads or work on them by hand (QtConcurrent::,
#     QThreadPool::globalInstance, std::thread, std::async, new QThread, QThread::create, a pool's
#     start()): the rest goes through PreparedList, PreparedValue or a pool's entry (runPrepared,
#     runInBackground, onTreeThread and their start... forms).
# A quoted include is resolved like the compiler does: beside the including file first, then from
# SOURCE_DIR; so "../attendance/X.h" counts as the folder it names.
#
#   cmake -DSOURCE_DIR=<src> [-DQT_HEADERS=<dir>] [-DALLOWED=<file>] -P check_layers.cmake
#   cmake -DSOURCE_DIR=<tree> [-DQT_HEADERS=<dir>] -DEXPECTED=<file> -P check_layers.cmake
# QT_HEADERS is the folder holding QtGui/ and QtWidgets/: with it a bare <QLabel> counts as a Gui or
# widget header; without it only <QtGui/...>, <QtWidgets/...> and <QtPrintSupport/...> do.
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

set(uiModules QtGui QtWidgets QtPrintSupport)
set(uiFolders "^(widgets|theme|print)/")

# The files that own threads, and what starts work on a thread.
set(threadFiles "^(core/utils/(BackgroundPool|PreparedList|PreparedValue|ParallelSlices)\\.|core/json/(TreeRelease|JsonParse)\\.|core/network/NetworkThread\\.|core/storage/Box\\.)")
set(threadStarts "QtConcurrent::[A-Za-z]+|QThreadPool::globalInstance|std::j?thread|std::async|new QThread|QThread::create|[Pp]ool\\(\\)->(start|tryStart)")

set(offences)
set(uiFiles)
foreach(source ${sources})
    get_filename_component(sourceDir "${root}/${source}" DIRECTORY)
    set("reaches_${source}")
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
            if(target MATCHES "${uiFolders}")
                list(APPEND uiFiles "${source}")
            elseif(EXISTS "${root}/${target}")
                list(APPEND "reaches_${source}" "${target}")
            endif()
        elseif(target MATCHES "^([A-Za-z]+)/" AND CMAKE_MATCH_1 IN_LIST uiModules)
            list(APPEND uiFiles "${source}")
        elseif(DEFINED QT_HEADERS AND target MATCHES "^Q[A-Za-z]+$")
            foreach(module ${uiModules})
                if(EXISTS "${QT_HEADERS}/${module}/${target}")
                    list(APPEND uiFiles "${source}")
                    break()
                endif()
            endforeach()
        endif()

        set(reason "")
        if(source MATCHES "^screens/([^/]+)/")
            set(from "${CMAKE_MATCH_1}")
            if(quoted AND NOT from STREQUAL "main_layout" AND target MATCHES "^screens/([^/]+)/")
                if(NOT CMAKE_MATCH_1 STREQUAL from)
                    set(reason "another screen folder's file")
                endif()
            endif()
            if(quoted AND target MATCHES "^app/")
                set(reason "screen includes app/")
            endif()
        elseif(source MATCHES "^widgets/")
            if(quoted AND target MATCHES "^(screens|app)/")
                set(reason "kit includes ${CMAKE_MATCH_1}/")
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

    if(NOT source MATCHES "${threadFiles}")
        file(STRINGS "${root}/${source}" starts REGEX "${threadStarts}")
        if(starts)
            list(GET starts 0 start)
            string(REGEX MATCH "${threadStarts}" start "${start}")
            list(APPEND offences "${source} starts work by hand: ${start} (use PreparedList, PreparedValue or a pool's entry)")
        endif()
    endif()

    if(NOT source MATCHES "^core/utils/Clock\\.")
        file(STRINGS "${root}/${source}" reads REGEX "Q(Date|DateTime|Time)::current[A-Za-z]*")
        if(reads)
            list(GET reads 0 read)
            string(REGEX MATCH "Q(Date|DateTime|Time)::current[A-Za-z]*" read "${read}")
            list(APPEND offences "${source} reads ${read} (the current date and time come from Clock)")
        endif()
    endif()
endforeach()

# A file reaches the Gui when it, or a header of the tree it includes, includes a Gui header.
list(REMOVE_DUPLICATES uiFiles)
set(grown TRUE)
while(grown)
    set(grown FALSE)
    foreach(source ${sources})
        if(source IN_LIST uiFiles)
            continue()
        endif()
        foreach(target ${reaches_${source}})
            if(target IN_LIST uiFiles)
                list(APPEND uiFiles "${source}")
                set(grown TRUE)
                break()
            endif()
        endforeach()
    endforeach()
endwhile()
foreach(source ${sources})
    if(source MATCHES "^screens/.*\\.cpp$" AND NOT source IN_LIST uiFiles)
        list(APPEND offences "${source} includes no widget or Gui header (a module's rules go to core/)")
    endif()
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
    message(FATAL_ERROR "check_layers: ${count} offence(s) against the layer rules:\n  ${text}")
endif()
message(STATUS "check_layers: ${checked} files keep the layer rules")
