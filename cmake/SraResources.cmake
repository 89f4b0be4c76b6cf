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
