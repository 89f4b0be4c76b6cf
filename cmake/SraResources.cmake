# Everything under resources/ that the program loads at run time is compiled
# in, named as it lies in the tree (":/qml/QmlDesktop.qml" and so on).
file(GLOB_RECURSE sra_resource_files CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/resources/*)
list(FILTER sra_resource_files EXCLUDE REGEX "\\.(ts|h|md)$")

add_library(sra_resources OBJECT ${PROJECT_SOURCE_DIR}/cmake/resources_anchor.cpp)
target_link_libraries(sra_resources PUBLIC Qt6::Core)
qt_add_resources(sra_resources "sra_tree"
    PREFIX "/"
    BASE ${PROJECT_SOURCE_DIR}/resources
    FILES ${sra_resource_files})

# The QML and its scripts are compiled ahead of time into byte code that
# links into the program: the engine takes a file's compiled unit from there
# instead of compiling the file, or reading a cache of it, when it is first
# loaded. The files stay in the resources under the same names; a loader
# generated beside the units tells the engine which name each unit is for.
if(NOT TARGET Qt6::qmlcachegen)
    message(FATAL_ERROR "Qt's qmlcachegen is missing (the Qt QML development tools)")
endif()
set(sra_qmlcache_dir ${PROJECT_BINARY_DIR}/qmlcache)
set(sra_qml_files ${sra_resource_files})
list(FILTER sra_qml_files INCLUDE REGEX "\\.(qml|js)$")
set(sra_qmlcache_paths "")
foreach(qml_file IN LISTS sra_qml_files)
    file(RELATIVE_PATH qml_path ${PROJECT_SOURCE_DIR}/resources ${qml_file})
    string(REGEX REPLACE "[/.]" "_" qml_unit ${qml_path})
    set(qml_unit ${sra_qmlcache_dir}/${qml_unit}.cpp)
    add_custom_command(OUTPUT ${qml_unit}
        COMMAND Qt6::qmlcachegen --only-bytecode --resource-path /${qml_path} -o ${qml_unit} ${qml_file}
        DEPENDS Qt6::qmlcachegen ${qml_file}
        COMMENT "Compiling ${qml_path}"
        VERBATIM)
    set_source_files_properties(${qml_unit} PROPERTIES SKIP_AUTOGEN ON)
    target_sources(sra_resources PRIVATE ${qml_unit})
    list(APPEND sra_qmlcache_paths /${qml_path})
endforeach()
set(sra_qmlcache_list ${sra_qmlcache_dir}/units.rsp)
string(REPLACE ";" "\n" sra_qmlcache_lines "${sra_qmlcache_paths}")
file(GENERATE OUTPUT ${sra_qmlcache_list} CONTENT "${sra_qmlcache_lines}\n")
set(sra_qmlcache_loader ${sra_qmlcache_dir}/qmlcache_loader.cpp)
add_custom_command(OUTPUT ${sra_qmlcache_loader}
    COMMAND Qt6::qmlcachegen --resource-name qmlcache_sra -o ${sra_qmlcache_loader} @${sra_qmlcache_list}
    DEPENDS Qt6::qmlcachegen ${sra_qmlcache_list}
    COMMENT "Listing the compiled QML"
    VERBATIM)
target_sources(sra_resources PRIVATE ${sra_qmlcache_loader})
target_link_libraries(sra_resources PUBLIC Qt6::Qml)
set_source_files_properties(${sra_qmlcache_loader} PROPERTIES SKIP_AUTOGEN ON)

# The translation is built from its source by lrelease.
set(sra_qm_dir ${PROJECT_BINARY_DIR}/translations)
set_source_files_properties(
    ${PROJECT_SOURCE_DIR}/resources/Desktop/Admin/translators/translate_en.ts
    PROPERTIES OUTPUT_LOCATION ${sra_qm_dir})
qt_add_lrelease(sra_resources
    TS_FILES ${PROJECT_SOURCE_DIR}/resources/Desktop/Admin/translators/translate_en.ts
    QM_FILES_OUTPUT_VARIABLE sra_qm_files)
qt_add_resources(sra_resources "sra_translations"
    PREFIX "/Desktop/Admin/translators"
    BASE ${sra_qm_dir}
    FILES ${sra_qm_files})

# The demo package (":/data/Sonmara/Demo.cpz"), opened when nothing has been
# received: the tree keeps it unpacked under examples/demo/, and the package
# tool packs it at build time. It is packed again when its files or the
# packing code change, not whenever the tool is linked again: the tool is
# only built before it.
file(GLOB sra_demo_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/demo/*)
set(sra_demo_dir ${PROJECT_BINARY_DIR}/demo)
set(sra_demo_package ${sra_demo_dir}/Demo.cpz)
add_custom_command(OUTPUT ${sra_demo_package}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${sra_demo_dir}
    COMMAND $<TARGET_FILE:sra-cpz> pack ${PROJECT_SOURCE_DIR}/examples/demo ${sra_demo_package}
    DEPENDS ${sra_demo_files}
            ${PROJECT_SOURCE_DIR}/tools/cpz/main.cpp
            ${PROJECT_SOURCE_DIR}/tools/cpz/UArchiveWriter.cpp
            ${PROJECT_SOURCE_DIR}/tools/cpz/UArchiveWriter.h
    COMMENT "Packing the demo package"
    VERBATIM)
add_dependencies(sra_resources sra-cpz)
qt_add_resources(sra_resources "sra_demo"
    PREFIX "/data/Sonmara"
    BASE ${sra_demo_dir}
    FILES ${sra_demo_package})
