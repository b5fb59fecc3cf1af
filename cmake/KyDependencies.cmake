# Outside libraries, all from Debian packages (scripts/install-deps.sh installs them).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Freetype REQUIRED)
pkg_check_modules(GLFW3 REQUIRED IMPORTED_TARGET glfw3)
# GLU's polygon tessellator fills areas with holes.
pkg_check_modules(GLU REQUIRED IMPORTED_TARGET glu)
# OpenGL itself: the texture manager makes, binds and deletes textures.
pkg_check_modules(GL REQUIRED IMPORTED_TARGET gl)
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)
# RapidJSON is header-only, in the default include path.
find_path(KY_RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
