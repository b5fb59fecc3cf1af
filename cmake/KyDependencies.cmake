# Outside libraries, all from Debian packages (scripts/install-deps.sh installs them).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Freetype REQUIRED)
# libpng: the example host writes its frames as PNG.
find_package(PNG REQUIRED)
pkg_check_modules(GLFW3 REQUIRED IMPORTED_TARGET glfw3)
# GLU's polygon tessellator fills areas with holes.
pkg_check_modules(GLU REQUIRED IMPORTED_TARGET glu)
# OpenGL itself; its entry points are reached through the glad loader below.
pkg_check_modules(GL REQUIRED IMPORTED_TARGET gl)
# Xlib: the platform layer makes the view window a child of the host's window.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)
# RapidJSON is header-only, in the default include path.
find_path(KY_RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)

# glad: the OpenGL 3.3 core loader, generated at configure time by Debian's
# glad program into the build folder. --reproducible keeps it off the network
# (it reads the OpenGL registry files installed with the package). The program is
# looked up by name, since the first python3 on the PATH may lack the module.
find_program(KY_GLAD_PROGRAM glad REQUIRED)
set(KY_GLAD_DIR ${CMAKE_BINARY_DIR}/glad)
if(NOT EXISTS ${KY_GLAD_DIR}/src/gl.c)
  execute_process(
    COMMAND ${KY_GLAD_PROGRAM} --api gl:core=3.3 --out-path ${KY_GLAD_DIR} --reproducible --quiet c
    RESULT_VARIABLE _glad_result
    OUTPUT_QUIET ERROR_VARIABLE _glad_error)
  if(NOT _glad_result EQUAL 0 OR NOT EXISTS ${KY_GLAD_DIR}/src/gl.c)
    message(FATAL_ERROR "glad could not generate the OpenGL loader: ${_glad_error}")
  endif()
endif()
# dxflib: the DXF parser and writer of the KyDxf plug-in.
pkg_check_modules(DXFLIB REQUIRED IMPORTED_TARGET dxflib)
