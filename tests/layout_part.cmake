# Runs one part of the layout walk (SCHOOL_LAYOUT_PART in the environment): the test functions that
# have rows in that part, found with -datatags. Qt Test would run a function whose data function
# added no row once without data, and fail it. A part that has no row at all is an error.
execute_process(COMMAND ${PROGRAM} -datatags OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} -datatags failed (${listed})")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(functions)
foreach(line IN LISTS lines)
    # "<class> <function> <tag>": a line without a tag is a function without rows here.
    if(line MATCHES "^[^ ]+ ([^ ]+) .+")
        list(APPEND functions ${CMAKE_MATCH_1})
    endif()
endforeach()
list(REMOVE_DUPLICATES functions)
if(NOT functions)
    message(FATAL_ERROR "The layout walk has no row in part \"$ENV{SCHOOL_LAYOUT_PART}\"")
endif()
execute_process(COMMAND ${PROGRAM} ${functions} RESULT_VARIABLE walked)
if(NOT walked EQUAL 0)
    message(FATAL_ERROR "Part \"$ENV{SCHOOL_LAYOUT_PART}\" of the layout walk failed (${walked})")
endif()
