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
# tool packs it at build time.
file(GLOB sra_demo_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/demo/*)
set(sra_demo_dir ${PROJECT_BINARY_DIR}/demo)
set(sra_demo_package ${sra_demo_dir}/Demo.cpz)
add_custom_command(OUTPUT ${sra_demo_package}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${sra_demo_dir}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:sra-cpz> pack ${PROJECT_SOURCE_DIR}/examples/demo ${sra_demo_package}
    DEPENDS sra-cpz ${sra_demo_files}
    COMMENT "Packing the demo package"
    VERBATIM)
qt_add_resources(sra_resources "sra_demo"
    PREFIX "/data/Sonmara"
    BASE ${sra_demo_dir}
    FILES ${sra_demo_package})
