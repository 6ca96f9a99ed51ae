# How the tests register their cases with CTest, one CTest test per case.

# add_python_tests(PREFIX SCRIPT NAMES_VAR [LAUNCHER command...])
#
# One CTest test for each case of a unittest script, named PREFIX.Class.test_case
# and run as "LAUNCHER python SCRIPT Class.test_case", so that each case starts
# what it needs (a private server, its own program) and a failure names it.
# The cases are read from the script itself: a line "class Name(unittest.TestCase):"
# and the "    def test_...(" lines under it. Changing the script configures again.
# NAMES_VAR is set to the tests' names, for the caller's set_tests_properties.
# A case that unittest skips (it ends "OK (skipped=1)") is reported Skipped,
# not Passed.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(add_python_tests prefix script names_var)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "LAUNCHER")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
  file(STRINGS ${script} lines REGEX "^class [A-Za-z0-9_]+|^    def test_[A-Za-z0-9_]+\\(")
  set(class "")
  set(names "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^class ([A-Za-z0-9_]+)(.*)")
      set(class "")
      if(CMAKE_MATCH_2 MATCHES "TestCase")
        string(REGEX REPLACE "^class ([A-Za-z0-9_]+).*" "\\1" class "${line}")
      endif()
    elseif(class AND line MATCHES "^    def (test_[A-Za-z0-9_]+)\\(")
      set(case ${class}.${CMAKE_MATCH_1})
      add_test(NAME ${prefix}.${case} COMMAND ${arg_LAUNCHER} ${Python3_EXECUTABLE} ${script} ${case})
      set_tests_properties(${prefix}.${case} PROPERTIES SKIP_REGULAR_EXPRESSION "OK \\(skipped=[0-9]+\\)")
      list(APPEND names ${prefix}.${case})
    endif()
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "${script}: no test case found (a class of unittest.TestCase with test_ methods)")
  endif()
  set(${names_var} ${names} PARENT_SCOPE)
endfunction()

# label_discovered_tests(TARGET LABEL...)
#
# Gives the cases that gtest_discover_tests found in TARGET these labels. The
# discovery's PROPERTIES cannot carry a list, so CTest sets them from a file
# of TARGET's own, read after the file that adds the cases.
function(label_discovered_tests target)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
  file(WRITE ${file}
       "if(${target}_TESTS)\n"
       "  set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS \"${ARGN}\")\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()
