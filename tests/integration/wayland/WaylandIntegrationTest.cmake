# add_wayland_integration_test(NAME SOURCE PREFIX PROTOCOL LABEL LIBRARY_TARGET LAUNCHER command...)
#
# One program of SOURCE, named NAME, built for the Wayland backend of PROTOCOL
# (TEST_OUTPUT_PROTOCOL: Kwin or Wlroots) and run under LAUNCHER, a test
# session that preloads the library the target LIBRARY_TARGET makes; its
# cases are named PREFIX... and labelled LABEL. Both Wayland backends'
# integration tests register their programs with it.
function(add_wayland_integration_test name source prefix protocol label library_target)
  cmake_parse_arguments(PARSE_ARGV 6 arg "" "" "LAUNCHER")
  add_executable(${name} ${source})
  target_compile_definitions(${name} PRIVATE TEST_OUTPUT_PROTOCOL=${protocol})
  target_link_libraries(${name} PRIVATE modes display display_wayland_backends display_autostart GTest::gtest_main)
  add_dependencies(${name} ${library_target})
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${arg_LAUNCHER})
  set(environment "")
  # The contract suite sets the later of two modes that share a label, so that
  # one must not be the mode in force at the start.
  get_filename_component(base ${source} NAME_WE)
  if(base STREQUAL "${label}_display_contract")
    target_link_libraries(${name} PRIVATE display_contract)
    set(environment ENVIRONMENT "TEST_MODES=800x600@60000:1024x768@60000:1024x768@59940:1280x720@75000")
  endif()
  gtest_discover_tests(${name} TEST_PREFIX "${prefix}" DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES
                       PROPERTIES TIMEOUT 120 ${environment})
  label_discovered_tests(${name} ${label})
endfunction()
