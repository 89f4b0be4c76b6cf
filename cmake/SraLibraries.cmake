# One static library per folder, layered without cycles. Each library links
# exactly the libraries it uses and sees only their headers; the layer check
# below fails the build when a file includes a header of a library that its
# own library does not link. Sources are picked up by glob, so adding a class
# never means editing this file.
#
# Layers, bottom to top:
#   core          the seams: prompts, model services, device links, view and
#                 mode services, transport and protocol bases, XML reader
#                 base, project record, logging categories
#   design        design nodes, the device node and the room-combining model
#   document      controls, transforms, package archive, readers, skins
#   comms         transports and device protocols
#   amplifier     GWX amplifier access
#   widgets       panel widgets
#   rooms         room-combining widgets
#   devicestatus  device-status dashboard
#   app           the shell

find_package(ZLIB REQUIRED)

set(SRA_LIBRARIES "")

# sra_library(NAME DEPS lib... QT module... [PUBLIC_QT module...] [EXTRA target...])
function(sra_library name)
    cmake_parse_arguments(arg "" "" "DEPS;QT;EXTRA" ${ARGN})
    set(folder ${PROJECT_SOURCE_DIR}/${name})
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
    list(FILTER sources EXCLUDE REGEX "/app/main\\.cpp$")
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${folder})
    # Every library's headers may be included by those above it, so what
    # they include is public.
    foreach(dep IN LISTS arg_DEPS)
        target_link_libraries(${name} PUBLIC ${dep})
    endforeach()
    foreach(module IN LISTS arg_QT)
        target_link_libraries(${name} PUBLIC Qt6::${module})
    endforeach()
    target_link_libraries(${name} PUBLIC ${arg_EXTRA})
    add_dependencies(${name} sra_layer_check)
    set(SRA_LIBRARIES ${SRA_LIBRARIES} ${name} PARENT_SCOPE)
    set(SRA_DEPS_${name} ${arg_DEPS} PARENT_SCOPE)
endfunction()

add_custom_target(sra_layer_check)

sra_library(core         QT Core Gui Network Core5Compat)
target_include_directories(core PUBLIC ${PROJECT_SOURCE_DIR}/resources)
sra_library(design       DEPS core QT Core Network Core5Compat)
sra_library(document     DEPS core design QT Core Gui Quick Core5Compat EXTRA ZLIB::ZLIB)
sra_library(comms        DEPS core design document QT Core Network)
sra_library(amplifier    DEPS core design document comms QT Core Network WebSockets)
sra_library(widgets      DEPS core design document comms amplifier QT Core Gui Qml Quick)
sra_library(rooms        DEPS core design document widgets QT Core Gui Quick)
sra_library(devicestatus DEPS core design document comms amplifier QT Core Gui Qml Quick)
sra_library(app          DEPS core design document comms amplifier widgets rooms devicestatus
                         QT Core Gui Widgets Qml Quick Network)

# Runs a check of the sources at configure time and again, before the target
# NAME builds, whenever one of the files it DEPENDS on changes; a failure
# stops the configuration or the build.
# sra_add_source_check(NAME COMMENT text FAILURE text COMMAND command... DEPENDS file...)
function(sra_add_source_check name)
    cmake_parse_arguments(arg "" "COMMENT;FAILURE" "COMMAND;DEPENDS" ${ARGN})
    execute_process(COMMAND ${arg_COMMAND} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${arg_FAILURE}")
    endif()
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${name}.checked
        COMMAND ${arg_COMMAND}
        COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/${name}.checked
        DEPENDS ${arg_DEPENDS}
        COMMENT "${arg_COMMENT}"
        VERBATIM)
    add_custom_target(${name}_run DEPENDS ${PROJECT_BINARY_DIR}/${name}.checked)
    add_dependencies(${name} ${name}_run)
endfunction()

# The layer check: the table of who may include whom, read by a script that
# runs at configure time and, before any of the checked code compiles, again
# whenever a source changes. A table line "unit: units" names what a unit may
# include; a unit's files are those of its folder, or those a line
# "unit = files" names.
function(sra_add_layer_check name table_lines sources)
    set(table ${PROJECT_BINARY_DIR}/${name}.txt)
    file(WRITE ${table} "${table_lines}")
    sra_add_source_check(${name}
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DTABLE=${table}
                -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
        DEPENDS ${sources} ${table} ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
        COMMENT "Checking that every file includes only what its library links (${name})"
        FAILURE "A file includes a header of a library it does not link (see above).")
endfunction()

set(SRA_LAYER_LINES "")
set(layer_sources "")
foreach(lib IN LISTS SRA_LIBRARIES)
    string(APPEND SRA_LAYER_LINES "${lib}: ${SRA_DEPS_${lib}}\n")
    file(GLOB lib_sources CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/${lib}/*.cpp ${PROJECT_SOURCE_DIR}/${lib}/*.h)
    list(APPEND layer_sources ${lib_sources})
endforeach()
sra_add_layer_check(sra_layer_check "${SRA_LAYER_LINES}" "${layer_sources}")

# The program links the shell and the compiled-in resources (object files,
# so that they are always kept); the tests link the resources beside the
# libraries they test when they need them. An object library's files reach
# a link only through a name that links it directly, so this one forwards
# them by $<TARGET_OBJECTS>; it names the library too, which makes every
# generator build the objects before a target links them.
add_library(sra_resources_linked INTERFACE)
target_link_libraries(sra_resources_linked INTERFACE sra_resources $<TARGET_OBJECTS:sra_resources>)
add_library(sra_all INTERFACE)
target_link_libraries(sra_all INTERFACE app sra_resources_linked)
