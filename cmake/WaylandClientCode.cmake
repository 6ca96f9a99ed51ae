# wayland_client_code(NAME SOURCES_VAR XML...)
#
# Generates the client header and code of each protocol description with
# wayland-scanner at build time, into a folder of NAME's own. SOURCES_VAR is
# set to the generated files, for the library that includes the headers (with
# NAME_INCLUDE_DIR among its include folders). NAME_protocol_code makes them
# alone: tools/lint makes it before clang-tidy reads the sources that include
# them. Included by each folder that uses it: the C language, the client
# library's target and the scanner's path are its own.
enable_language(C)
find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_get_variable(wayland_scanner wayland-scanner wayland_scanner)
if(NOT wayland_scanner)
  find_program(wayland_scanner wayland-scanner REQUIRED)
endif()

function(wayland_client_code name sources_var)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(sources "")
  foreach(xml ${ARGN})
    get_filename_component(protocol ${xml} NAME_WE)
    add_custom_command(
      OUTPUT ${generated}/${protocol}-client-protocol.h ${generated}/${protocol}-protocol.c
      COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
      COMMAND ${wayland_scanner} client-header ${xml} ${generated}/${protocol}-client-protocol.h
      COMMAND ${wayland_scanner} private-code ${xml} ${generated}/${protocol}-protocol.c
      DEPENDS ${xml}
      VERBATIM)
    list(APPEND sources ${generated}/${protocol}-client-protocol.h ${generated}/${protocol}-protocol.c)
  endforeach()
  add_custom_target(${name}_protocol_code DEPENDS ${sources})
  set(${sources_var} ${sources} PARENT_SCOPE)
  set(${name}_INCLUDE_DIR ${generated} PARENT_SCOPE)
endfunction()
