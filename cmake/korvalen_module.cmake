# korvalen_add_module(NAME SOURCES file... [LIBRARIES target...])
#
# A part of the program that is loaded only when it is used (see
# src/platform/modules/module_loader.h): a shared object NAME.so built next to
# the korvalen executable in the build tree and installed into
# ${CMAKE_INSTALL_LIBDIR}/korvalen, where the installed korvalen looks for it.
# Its code calls the program's own code through the executable's exported
# symbols; only the entry points marked KORVALEN_MODULE_EXPORT leave it.
include(GNUInstallDirs)

add_custom_target(korvalen_modules)

function(korvalen_add_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")
  add_library(${name} MODULE ${arg_SOURCES} ${PROJECT_SOURCE_DIR}/src/platform/modules/module_version.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${name} PRIVATE KORVALEN_VERSION="${PROJECT_VERSION}")
  target_link_libraries(${name} PRIVATE korvalen ${arg_LIBRARIES})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY "$<TARGET_FILE_DIR:korvalen>")
  add_dependencies(korvalen_modules ${name})
  install(TARGETS ${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/korvalen)
endfunction()

# Where the installed executable finds the installed modules, relative to its own folder.
file(RELATIVE_PATH KORVALEN_MODULE_DIR_FROM_BINDIR
  "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LIBDIR}/korvalen")
