# Run by CPack on the staged package before it is packed: Debian wants its
# manual pages compressed with gzip -9n (no name or time inside, so that the
# package's bytes depend only on its contents).
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man[1-9]/*.[1-9]")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
