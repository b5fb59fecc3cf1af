find_package(GTest REQUIRED)
include(GoogleTest)

# Registers the tests of a GoogleTest binary under the label <subsystem>, and
# those whose name contains "Gl" (suite or case) under the label gl.
function(ky_discover_tests target subsystem)
  gtest_discover_tests(${target}
    TEST_FILTER "-*Gl*"
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${subsystem}")
  gtest_discover_tests(${target}
    TEST_FILTER "*Gl*"
    TEST_SUFFIX ".gl"
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS gl)
endfunction()

# ky_add_test_suite(<subsystem> [LIBS ...] [GL])
# One GoogleTest binary per subsystem, from every .cpp in tests/<subsystem>/.
# The test binaries link the engine's objects directly, so they can reach the
# internal classes that the shared library keeps hidden.
# Tests whose name contains "Gl" (suite or case) need a display and carry the label gl.
function(ky_add_test_suite subsystem)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(_target test_${subsystem})
  add_executable(${_target} ${_sources} ${CMAKE_SOURCE_DIR}/tests/support/KyTestSupport.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/KyRecordingWorldDraw.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/KyProbeEntity.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/KyGlTestSupport.cpp)
  target_link_libraries(${_target} PRIVATE kycadlib_obj GTest::gtest_main GTest::gmock ${ARG_LIBS})
  target_include_directories(${_target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_compile_definitions(${_target} PRIVATE
    KY_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/../shared/data"
    KY_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}")
  ky_discover_tests(${_target} ${subsystem})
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
  target_include_directories(${_target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/plugins
    ${CMAKE_SOURCE_DIR}/tests/support)
  target_compile_definitions(${_target} PRIVATE KY_FAKE_PLUGINS_DIR="${KY_FAKE_PLUGINS_DIR}")
  add_dependencies(${_target} ${KY_FAKE_PLUGINS})
  ky_discover_tests(${_target} ${subsystem})
endfunction()
