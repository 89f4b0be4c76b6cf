# One static library per subsystem folder. Sources are picked up by glob so
# that adding a class never means editing this file.
set(SRA_SUBSYSTEMS app document design comms amplifier widgets rooms devicestatus)

# The package reader inflates members itself, a chunk at a time.
find_package(ZLIB REQUIRED)

add_library(sra_common INTERFACE)
foreach(sub IN LISTS SRA_SUBSYSTEMS)
    target_include_directories(sra_common INTERFACE ${PROJECT_SOURCE_DIR}/${sub})
endforeach()
target_include_directories(sra_common INTERFACE ${PROJECT_SOURCE_DIR}/resources)
target_link_libraries(sra_common INTERFACE
    Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Qml Qt6::Quick Qt6::Network
    Qt6::WebSockets Qt6::Core5Compat ZLIB::ZLIB)

set(SRA_LINKED_SUBSYSTEMS "")
foreach(sub IN LISTS SRA_SUBSYSTEMS)
    file(GLOB sub_sources CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/${sub}/*.cpp
        ${PROJECT_SOURCE_DIR}/${sub}/*.h
        ${PROJECT_SOURCE_DIR}/${sub}/*.ui)
    list(FILTER sub_sources EXCLUDE REGEX "/app/main\\.cpp$")
    if(sub_sources)
        add_library(${sub} STATIC ${sub_sources})
        target_link_libraries(${sub} PUBLIC sra_common)
        list(APPEND SRA_LINKED_SUBSYSTEMS ${sub})
    endif()
endforeach()

# The subsystems call each other in both directions, so they are linked as
# one group; the resources are object files so that they are always kept.
list(JOIN SRA_LINKED_SUBSYSTEMS "," sra_group)
add_library(sra_all INTERFACE)
target_link_libraries(sra_all INTERFACE
    sra_common
    $<TARGET_OBJECTS:sra_resources>
    "$<LINK_GROUP:RESCAN,${sra_group}>")
