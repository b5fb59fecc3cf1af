find_package(GTest REQUIRED)
include(GoogleTest)

# The environment of every test process of the ThreadSanitizer build: the
# suppressions of tests/support/KyGlRaces.supp, and an exit status of its own
# for any report.
set(KY_TSAN_ENVIRONMENT
  "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/KyGlRaces.supp:second_deadlock_stack=1:exitcode=66")

# The environment that every test of the build runs in, one NAME=VALUE a
# line, in <build>/KyTestEnvironment.txt: ctest gives it to each test, and
# scripts/test-folder.sh to the programs it runs whole.
set(_ky_test_environment "")
if(KY_SANITIZE_THREAD)
  set(_ky_test_environment "${KY_TSAN_ENVIRONMENT}\n")
endif()
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/KyTestEnvironment.txt CONTENT "${_ky_test_environment}")

# Registers the tests of a GoogleTest binary, each to run in a process of its
# own, under the label <subsystem>, and those whose name contains "Gl" (suite or
# case) under the label gl. Every one also carries the program's name as a
# label, so that `ctest -L '^<program>$'` runs the tests of one program one by
# one (scripts/test.sh does, for a program that failed run whole). With a
# timeout (seconds), each test process is stopped and failed once it runs
# longer.
# In the ThreadSanitizer build every test runs with the suppressions of
# tests/support/KyGlRaces.supp (the software GL driver, which is not
# instrumented), and any report fails it.
function(ky_discover_tests target subsystem)
  cmake_parse_arguments(ARG "" "TIMEOUT" "" ${ARGN})
  set(_timeout)
  if(ARG_TIMEOUT)
    set(_timeout TIMEOUT ${ARG_TIMEOUT})
  endif()
  set(_environment)
  if(KY_SANITIZE_THREAD)
    set(_environment ENVIRONMENT "${KY_TSAN_ENVIRONMENT}")
  endif()
  set_property(GLOBAL APPEND PROPERTY KY_TEST_PROGRAMS "${target} $<TARGET_FILE:${target}>")
  gtest_discover_tests(${target}
    TEST_FILTER "-*Gl*"
    TEST_LIST ${target}_TESTS
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${_timeout} ${_environment})
  gtest_discover_tests(${target}
    TEST_FILTER "*Gl*"
    TEST_SUFFIX ".gl"
    TEST_LIST ${target}_GL_TESTS
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${_timeout} ${_environment})
  # The labels are set by a file that ctest reads after the discovered tests:
  # the discovery passes its properties on as a flat list, which cannot carry
  # a value that is itself a list.
  set(_labels ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
  file(WRITE ${_labels}
    "foreach(_test IN LISTS ${target}_TESTS)\n"
    "  set_tests_properties(\"\${_test}\" PROPERTIES LABELS \"${subsystem};${target}\")\n"
    "endforeach()\n"
    "foreach(_test IN LISTS ${target}_GL_TESTS)\n"
    "  set_tests_properties(\"\${_test}\" PROPERTIES LABELS \"gl;${target}\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_labels})
endfunction()

# The GoogleTest programs of the build, one "<name> <path>" a line, in
# <build>/KyTestPrograms.txt: scripts/test.sh runs each of them whole, as one
# process. Written once every test folder has registered its programs.
function(ky_write_test_program_list)
  get_property(_programs GLOBAL PROPERTY KY_TEST_PROGRAMS)
  list(JOIN _programs "\n" _lines)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/KyTestPrograms.txt CONTENT "${_lines}\n")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL ky_write_test_program_list)

# ky_link_test_program(<target>)
# In the sanitizer build, test programs are linked as fixed-address
# executables. A position-independent program relocates its pointer tables
# at every start: with the sanitizers' metadata that is about two million
# relocations, most of the time of a short test run in a process of its own
# (ctest's way, and how a failed program's tests are run again). (The plain
# build keeps position-independent
# programs; they have few relocations, and tests rely on heap addresses above
# 4 GiB there.)
function(ky_link_test_program target)
  if(KY_SANITIZE)
    target_link_options(${target} PRIVATE -no-pie)
  endif()
endfunction()

# The real test material (drawings, fonts, patterns) lies beside the project;
# a build whose sources are elsewhere (a second working tree) names it here.
set(KY_TEST_DATA_DIR "${CMAKE_SOURCE_DIR}/../shared/data" CACHE PATH "Folder of the real test material")

# The shared test helpers of tests/support, compiled once for every test program.
add_library(ky_test_support OBJECT
  ${CMAKE_SOURCE_DIR}/tests/support/KyTestSupport.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/KyRecordingWorldDraw.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/KyProbeEntity.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/KyGlTestSupport.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/KyEditorHarness.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/KyTestIsolation.cpp)
target_link_libraries(ky_test_support PUBLIC kycadlib_obj GTest::gtest GTest::gmock)
target_include_directories(ky_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests/support)
target_compile_definitions(ky_test_support PUBLIC
  KY_TEST_DATA_DIR="${KY_TEST_DATA_DIR}"
  KY_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}")

# ky_add_test_suite(<subsystem> [LIBS ...] [TIMEOUT <seconds>])
# One GoogleTest binary per subsystem, from every .cpp in tests/<subsystem>/.
# The test binaries link the engine's objects directly, so they can reach the
# internal classes that the shared library keeps hidden.
# Tests whose name contains "Gl" (suite or case) need a display and carry the label gl.
function(ky_add_test_suite subsystem)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LIBS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(_target test_${subsystem})
  add_executable(${_target} ${_sources})
  target_link_libraries(${_target} PRIVATE ky_test_support kycadlib_obj GTest::gtest_main GTest::gmock ${ARG_LIBS})
  ky_unity_build(${_target})
  ky_link_test_program(${_target})
  ky_discover_tests(${_target} ${subsystem} TIMEOUT ${ARG_TIMEOUT})
endfunction()

# ky_add_module_test_suite(<name> <subsystem>)
# A GoogleTest binary test_<name> of every .cpp in tests/<subsystem>/modules/,
# for the tests that load the fake plug-in modules. It links libkycadlib.so as
# a host does, not the engine's objects: the modules link the shared engine,
# and a second engine in the test program would never see what they register.
# So these tests reach only the exported API.
function(ky_add_module_test_suite name subsystem)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${subsystem}/modules/*.cpp)
  set(_target test_${name})
  add_executable(${_target} ${_sources})
  target_link_libraries(${_target} PRIVATE kycadlib GTest::gtest_main)
  ky_link_test_program(${_target})
  target_include_directories(${_target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/plugins
    ${CMAKE_SOURCE_DIR}/tests/support)
  target_compile_definitions(${_target} PRIVATE KY_FAKE_PLUGINS_DIR="${KY_FAKE_PLUGINS_DIR}")
  add_dependencies(${_target} ${KY_FAKE_PLUGINS})
  ky_discover_tests(${_target} ${subsystem})
endfunction()
