# Installs the engine into a scratch prefix and checks the installed tree as a
# host's developer meets it: the SONAME, headers that need nothing that is not
# installed, the engine folder, and a tiny host built once with
# find_package(kycadlib CONFIG) and once with pkg-config, then run.
#
# cmake -DKY_BUILD_DIR=<build> -DKY_SCRATCH=<folder> -DKY_CONSUMER_DIR=<consumer sources>
#       -DKY_CXX=<compiler> -DKY_EXTRA_FLAGS=<flags> -P KyInstallTest.cmake

foreach(var KY_BUILD_DIR KY_SCRATCH KY_CONSUMER_DIR KY_CXX)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
separate_arguments(extra_flags UNIX_COMMAND "${KY_EXTRA_FLAGS}")

# Runs the command; on failure stops the test, saying what failed and showing
# the output. The output is left in ${what_output}.
function(ky_run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}\n${error}")
  endif()
  set(run_output "${output}" PARENT_SCOPE)
endfunction()

# Stops the test saying `what` unless the if() condition given after it holds.
function(ky_expect what)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "${what}")
  endif()
endfunction()

set(prefix ${KY_SCRATCH}/prefix)
file(REMOVE_RECURSE ${KY_SCRATCH})
file(MAKE_DIRECTORY ${KY_SCRATCH})
ky_run("cmake --install" ${CMAKE_COMMAND} --install ${KY_BUILD_DIR} --prefix ${prefix})

# The library, its links and its SONAME.
set(libdir ${prefix}/lib)
ky_expect("lib/libkycadlib.so is not a link" IS_SYMLINK ${libdir}/libkycadlib.so)
ky_expect("lib/libkycadlib.so.0 is missing" EXISTS ${libdir}/libkycadlib.so.0)
ky_run("objdump -p" objdump -p ${libdir}/libkycadlib.so)
ky_expect("the SONAME is not libkycadlib.so.0" run_output MATCHES "SONAME +libkycadlib\\.so\\.0\n")

# The engine folder: the code-page data and the two folders the engine looks
# in, with the engine's own default font and default big font and no other
# font file.
set(enginedir ${libdir}/kycadlib)
ky_expect("lib/kycadlib/kyiconv.data is missing" EXISTS ${enginedir}/kyiconv.data)
ky_expect("lib/kycadlib/fonts is missing" IS_DIRECTORY ${enginedir}/fonts)
ky_expect("lib/kycadlib/DXF is missing" IS_DIRECTORY ${enginedir}/DXF)
ky_expect("lib/kycadlib/DXF/KyDxf.so is missing" EXISTS ${enginedir}/DXF/KyDxf.so)
file(GLOB fonts RELATIVE ${enginedir}/fonts ${enginedir}/fonts/*)
list(JOIN fonts " " fonts)
ky_expect("the install ships the font files \"${fonts}\", not hztxt.shx and txt.shx alone"
          fonts STREQUAL "hztxt.shx txt.shx")

# Every installed header, all in one unit, compiled with the installed folder
# as the only project include path: an include of a file that is not
# installed fails to compile.
set(includedir ${prefix}/include/kycadlib)
file(GLOB headers RELATIVE ${includedir} ${includedir}/*.h)
list(LENGTH headers header_count)
ky_expect("only ${header_count} headers are installed" header_count GREATER 100)
set(every_header "")
foreach(header IN LISTS headers)
  string(APPEND every_header "#include \"${header}\"\n")
endforeach()
file(WRITE ${KY_SCRATCH}/every_header.cpp "${every_header}")
ky_run("compiling every installed header" ${KY_CXX} -std=c++17 -fsyntax-only -I${includedir}
  ${KY_SCRATCH}/every_header.cpp)

# A consumer reports one entity and the engine folder's code-page data,
# plug-in and default fonts.
function(ky_check_consumer what program)
  ky_run("${what}: running the consumer" ${program})
  set(expected "entities: 1\ncode-page data: loaded\nDXF plug-in: loaded\ndefault SHX font: loaded\n")
  string(APPEND expected "default big font: loaded\n")
  ky_expect("${what}: the consumer printed \"${run_output}\"" run_output STREQUAL "${expected}")
endfunction()

# With find_package.
ky_run("find_package: configuring the consumer" ${CMAKE_COMMAND} -S ${KY_CONSUMER_DIR} -B ${KY_SCRATCH}/cmake
  -G Ninja -DCMAKE_CXX_COMPILER=${KY_CXX} "-DCMAKE_CXX_FLAGS=${KY_EXTRA_FLAGS}" -DCMAKE_PREFIX_PATH=${prefix})
ky_run("find_package: building the consumer" ${CMAKE_COMMAND} --build ${KY_SCRATCH}/cmake)
ky_check_consumer("find_package" ${KY_SCRATCH}/cmake/consumer)

# With pkg-config.
set(ENV{PKG_CONFIG_PATH} ${libdir}/pkgconfig)
ky_run("pkg-config --cflags --libs" pkg-config --cflags --libs kycadlib)
separate_arguments(pkg_flags UNIX_COMMAND "${run_output}")
ky_run("pkg-config --variable=libdir" pkg-config --variable=libdir kycadlib)
string(STRIP "${run_output}" pkg_libdir)
ky_run("pkg-config --variable=enginedir" pkg-config --variable=enginedir kycadlib)
string(STRIP "${run_output}" pkg_enginedir)
ky_expect("pkg-config's enginedir ${pkg_enginedir} has no kyiconv.data" EXISTS ${pkg_enginedir}kyiconv.data)
ky_run("pkg-config: building the consumer" ${KY_CXX} -std=c++17 ${extra_flags} ${KY_CONSUMER_DIR}/consumer.cpp
  -o ${KY_SCRATCH}/consumer-pkg-config "-DKY_ENGINE_DIR=\"${pkg_enginedir}\"" ${pkg_flags}
  -Wl,-rpath,${pkg_libdir})
ky_check_consumer("pkg-config" ${KY_SCRATCH}/consumer-pkg-config)
