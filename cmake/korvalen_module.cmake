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

# The build identity that the executable and every module carry
# (cmake/build_identity.cmake): regenerated whenever a header of the program
# changes, so that a module built against other headers is refused.
file(GLOB_RECURSE identity_headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src/*.h)
set(identity_header_list ${CMAKE_BINARY_DIR}/generated/identity_headers.txt)
list(JOIN identity_headers "\n" identity_header_lines)
file(CONFIGURE OUTPUT ${identity_header_list} CONTENT "${identity_header_lines}\n")
list(TRANSFORM identity_headers PREPEND ${PROJECT_SOURCE_DIR}/)
set(KORVALEN_BUILD_IDENTITY_DIR ${CMAKE_BINARY_DIR}/generated/identity)
set(identity_header ${KORVALEN_BUILD_IDENTITY_DIR}/build_identity.h)
add_custom_command(
  OUTPUT ${identity_header}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DHEADERS=${identity_header_list}
          "-DSALT=${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} ${CMAKE_BUILD_TYPE}"
          -DVERSION=${PROJECT_VERSION} -DOUTPUT=${identity_header} -P ${CMAKE_CURRENT_LIST_DIR}/build_identity.cmake
  DEPENDS ${identity_headers} ${identity_header_list} ${CMAKE_CURRENT_LIST_DIR}/build_identity.cmake
  COMMENT "Working out the build identity of the program and its modules"
  VERBATIM)
# A custom command only runs for targets of its own directory; its users live in src/.
add_custom_target(korvalen_build_identity DEPENDS ${identity_header})

function(korvalen_add_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")
  add_library(${name} MODULE ${arg_SOURCES} ${PROJECT_SOURCE_DIR}/src/platform/modules/module_version.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${KORVALEN_BUILD_IDENTITY_DIR})
  target_link_libraries(${name} PRIVATE korvalen ${arg_LIBRARIES})
  add_dependencies(${name} korvalen_build_identity)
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
