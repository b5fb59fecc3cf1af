# The engine as an installed library (cmake --install <build> --prefix P):
#   P/lib/libkycadlib.so.0 (SONAME) with the link libkycadlib.so
#   P/include/kycadlib/          the public headers (src/kycadassembly/arxinc)
#   P/lib/cmake/kycadlib/        the CMake package: find_package(kycadlib CONFIG)
#                                gives kycadlib::kycadlib and kycadlib_ENGINE_DIR
#   P/lib/pkgconfig/kycadlib.pc  the pkg-config file, with the variable enginedir
#   P/lib/kycadlib/              the engine folder that hosts hand to
#                                Ky::SetDllPath: the code-page data kyiconv.data,
#                                the SHX font folder fonts/ with the default
#                                font txt.shx and the default big font
#                                hztxt.shx, and the plug-in folder DXF/
# Both packages name the engine folder with a trailing '/', as SetDllPath wants it.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KY_INSTALL_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/kycadlib)
set(KY_INSTALL_ENGINE_DIR ${CMAKE_INSTALL_LIBDIR}/kycadlib)
set(KY_INSTALL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/kycadlib)
set(KY_INSTALL_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(TARGETS kycadlib EXPORT kycadlibTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/kycadassembly/arxinc/
  DESTINATION ${KY_INSTALL_INCLUDE_DIR}
  FILES_MATCHING PATTERN "*.h")
install(EXPORT kycadlibTargets NAMESPACE kycadlib:: DESTINATION ${KY_INSTALL_CMAKE_DIR})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/kycadlibConfig.cmake.in
  ${PROJECT_BINARY_DIR}/kycadlibConfig.cmake
  INSTALL_DESTINATION ${KY_INSTALL_CMAKE_DIR}
  PATH_VARS KY_INSTALL_ENGINE_DIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kycadlibConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/kycadlibConfig.cmake ${PROJECT_BINARY_DIR}/kycadlibConfigVersion.cmake
  DESTINATION ${KY_INSTALL_CMAKE_DIR})

# The pkg-config file finds the prefix from its own folder, so the tree can be
# installed under any prefix and moved.
file(RELATIVE_PATH KY_PKGCONFIG_TO_PREFIX /root/${KY_INSTALL_PKGCONFIG_DIR} /root)
string(REGEX REPLACE "/$" "" KY_PKGCONFIG_TO_PREFIX "${KY_PKGCONFIG_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/kycadlib.pc.in ${PROJECT_BINARY_DIR}/kycadlib.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kycadlib.pc DESTINATION ${KY_INSTALL_PKGCONFIG_DIR})

install(FILES ${KY_ICONV_DATA} DESTINATION ${KY_INSTALL_ENGINE_DIR})
install(FILES ${KY_DEFAULT_SHX_FONT} ${KY_DEFAULT_BIG_SHX_FONT} DESTINATION ${KY_INSTALL_ENGINE_DIR}/fonts)
install(DIRECTORY DESTINATION ${KY_INSTALL_ENGINE_DIR}/DXF)
# The DXF plug-in, where the engine looks for it.
install(TARGETS KyDxf LIBRARY DESTINATION ${KY_INSTALL_ENGINE_DIR}/DXF)
