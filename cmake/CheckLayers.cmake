cmake_policy(SET CMP0057 NEW)

# Fails when a source file includes a header of a unit that its own unit may
# not include. Run as
#   cmake -DSOURCE_DIR=<tree> -DTABLE=<file> -P CheckLayers.cmake
# where a line of TABLE reads "unit: unit unit ...", naming the units whose
# headers the unit's files may include. A unit's files are those of the
# folder of its name (a library, or a test folder as "tests/comms"), unless
# a line "unit = file file ..." names them (paths in the tree).

file(STRINGS ${TABLE} table_lines)
set(units "")
foreach(line IN LISTS table_lines)
    if(line MATCHES "^([A-Za-z0-9_/]+) = (.*)$")
        set(unit ${CMAKE_MATCH_1})
        separate_arguments(named UNIX_COMMAND "${CMAKE_MATCH_2}")
        set(files_${unit} "")
        foreach(file IN LISTS named)
            list(APPEND files_${unit} ${SOURCE_DIR}/${file})
        endforeach()
        set(named_${unit} TRUE)
    elseif(line MATCHES "^([A-Za-z0-9_/]+):(.*)$")
        set(unit ${CMAKE_MATCH_1})
        string(STRIP "${CMAKE_MATCH_2}" deps)
        separate_arguments(deps UNIX_COMMAND "${deps}")
        list(APPEND units ${unit})
        set(deps_${unit} ${deps})
    endif()
endforeach()

foreach(unit IN LISTS units)
    if(NOT named_${unit})
        file(GLOB files_${unit} ${SOURCE_DIR}/${unit}/*.cpp ${SOURCE_DIR}/${unit}/*.h)
    endif()
    foreach(file IN LISTS files_${unit})
        if(file MATCHES "\\.h$")
            get_filename_component(header_name ${file} NAME)
            set(owner_${header_name} ${unit})
        endif()
    endforeach()
endforeach()

set(faults "")
foreach(unit IN LISTS units)
    foreach(file IN LISTS files_${unit})
        file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
        foreach(include IN LISTS includes)
            string(REGEX MATCH "[<\"]([^>\"]+)[>\"]" matched "${include}")
            get_filename_component(included ${CMAKE_MATCH_1} NAME)
            set(owner "${owner_${included}}")
            if(owner STREQUAL "" OR owner STREQUAL unit)
                continue()
            endif()
            if(NOT owner IN_LIST deps_${unit})
                file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
                string(APPEND faults "  ${shown} (${unit}) includes ${included} of ${owner}, which ${unit} does not link\n")
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults)
    message(FATAL_ERROR "Layering broken:\n${faults}")
endif()
