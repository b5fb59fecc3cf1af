# The two coders of compressed kyweb files, both from Debian packages.
#
# lzma-dev ships the LZMA SDK as C sources beside its headers. The encoder,
# decoder and match finder become one small static library, compiled
# single-threaded. Their folder is never put on an include path: its Types.h
# defines macros that clash with X11, and liblzma's headers live there too.
# The one engine source that calls the SDK includes it as <lzma/...>.
find_path(KY_LZMA_SDK_DIR NAMES LzmaEnc.c LzmaDec.c LzFind.c PATH_SUFFIXES lzma REQUIRED)
add_library(ky_lzma_sdk STATIC
  ${KY_LZMA_SDK_DIR}/LzFind.c
  ${KY_LZMA_SDK_DIR}/LzmaDec.c
  ${KY_LZMA_SDK_DIR}/LzmaEnc.c)
set_target_properties(ky_lzma_sdk PROPERTIES
  LINKER_LANGUAGE C
  POSITION_INDEPENDENT_CODE ON
  C_VISIBILITY_PRESET hidden)
target_compile_definitions(ky_lzma_sdk PRIVATE _7ZIP_ST)
# Outside code: its warnings are not ours to mend.
target_compile_options(ky_lzma_sdk PRIVATE -w)

find_package(Snappy CONFIG REQUIRED)
