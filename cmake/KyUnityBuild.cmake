# Unity builds: the engine's object library and each test program compile their
# sources in batches, one translation unit per batch, so the shared headers are
# parsed once per batch instead of once per file.
#
# A file whose internal names (anonymous namespaces, static functions and
# constants) clash with those of a file in the same batch, or whose includes
# must come first, is compiled on its own: list it in KY_UNITY_EXCLUDED below,
# relative to the project's root. Changing the batch size is a quick way to
# find clashes that today's batches happen to hide.
option(KY_UNITY_BUILD "Compile the engine and the test programs in unity batches" ON)
set(KY_UNITY_BATCH_SIZE 16 CACHE STRING "Number of sources in one unity batch")

set(KY_UNITY_EXCLUDED
  src/kycadassembly/curvekernel/KySplineTessellation.cpp
  src/kycadassembly/curvekernel/KyTyQx.cpp
  src/kycadassembly/curvekernel/KyYtx.cpp
  src/kycadassembly/curvekernel/KyYtxLj.cpp
  src/kycadassembly/database/KyResbuf.cpp
  src/kycadassembly/editor/CCmdRunDirector.cpp
  src/kycadassembly/entities/KcDbBlockReference.cpp
  src/kycadassembly/entities/KcDbCircle.cpp
  src/kycadassembly/entities/KcDbEntity.cpp
  src/kycadassembly/entities/KcDbEntityIntersect.cpp
  src/kycadassembly/entities/KcDbPolyline.cpp
  src/kycadassembly/entities/KcDbPolylineDraw.cpp
  src/kycadassembly/entities/KcDbPolylineImp.cpp
  src/kycadassembly/entities/KcDbText.cpp
  src/kycadassembly/fileformat/KyFileWrite.cpp
  src/kycadassembly/fonts/KyMTextLayout.cpp
  src/kycadassembly/fonts/KyMTextParser.cpp
  src/kycadassembly/fonts/KyShxFileShape.cpp
  src/kycadassembly/fonts/KyShxFilesManageText.cpp
  src/kycadassembly/fonts/KyTextDraw.cpp
  src/kycadassembly/foundation/KyIconvCharMap.cpp
  src/kycadassembly/foundation/KyInIData.cpp
  src/kycadassembly/foundation/KyStringConvert.cpp
  src/kycadassembly/foundation/KyStringUtils.cpp
  src/kycadassembly/geometry/KcGeCircArc2d.cpp
  src/kycadassembly/geometry/KcGeEllipArc2d.cpp
  src/kycadassembly/geometry/KcGeTool.cpp
  src/kycadassembly/geometry/KgeNurbCurve3d.cpp
  src/kycadassembly/graphics/GraphUnitOptDashed.cpp
  src/kycadassembly/graphics/GraphUnitOptDisperse.cpp
  src/kycadassembly/graphics/GraphUnitOptVBO.cpp
  src/kycadassembly/graphics/KcGiWorldGeometryImp.cpp
  src/kycadassembly/graphics/KyWorldGeometryFunctions.cpp
  src/kycadassembly/render/KyGL.cpp
  src/kycadassembly/render/KyGLObjectSet.cpp
  src/kycadassembly/render/KyGLProgramCache.cpp
  src/kycadassembly/render/KyGLVBOMemPool.cpp
  src/kycadassembly/render/KyGridDraw.cpp
  src/kycadassembly/render/KyLayoutBackground.cpp
  src/kycadassembly/render/KyOpenGLRenderingManage.cpp
  src/kycadassembly/render/KyOpenGLWindows.cpp
  src/kycadassembly/render/KyTempOpenGLDraw.cpp
  src/kycadassembly/render/KyVBOFormats.cpp
  src/kycadassembly/render/KyVBOObjectSelect.cpp
  tests/curvekernel/KyEllipseTest.cpp
  tests/curvekernel/KyOffsetCurveTest.cpp
  tests/curvekernel/KyPathTracerTest.cpp
  tests/curvekernel/KySplineTessellationTest.cpp
  tests/database/KcDbXrecordTest.cpp
  tests/entities/KcDbBlockReferenceTest.cpp
  tests/entities/KcDbEllipseTest.cpp
  tests/entities/KcDbEntityIntersectTest.cpp
  tests/entities/KcDbLineTest.cpp
  tests/entities/KcDbPolylineCurveTest.cpp
  tests/entities/KcDbPolylineOffsetSplitTest.cpp
  tests/entities/KcDbTextTest.cpp
  tests/entities/KyCurveDrawingTest.cpp
  tests/fileformat/KyFileRoundTripTest.cpp
  tests/fonts/KyMTextLayoutTest.cpp
  tests/fonts/KyMTextParserTest.cpp
  tests/fonts/KyTextDrawTest.cpp
  tests/fonts/KyTextMeasureTest.cpp
  tests/fonts/KyTrueTypeFontTest.cpp
  tests/geometry/KcGePlaneTest.cpp
  tests/geometry/KgeArcTest.cpp
  tests/geometry/KgeGeometryHelpersTest.cpp
  tests/geometry/KgeNurbCurve3dTest.cpp
  tests/geometry/KgeNurbCurveTest.cpp
  tests/graphics/KcGiWorldGeometryImpTest.cpp
  tests/render/KyDrawGLTest.cpp
  tests/render/KyFrameGlTest.cpp
  tests/render/KyGLTest.cpp
  tests/render/KyGlHarnessTest.cpp
  tests/render/KyPolygonHelpersTest.cpp
  tests/render/KyVBOBuildersTest.cpp
  tests/render/KyVBODrawGlTest.cpp
  tests/render/KyViewDataTest.cpp
)

# ky_unity_build(<target>): compiles <target> in unity batches when KY_UNITY_BUILD
# is on, leaving out the files listed above.
function(ky_unity_build target)
  if(NOT KY_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ON
    UNITY_BUILD_BATCH_SIZE ${KY_UNITY_BATCH_SIZE})
  get_target_property(_sources ${target} SOURCES)
  foreach(_source IN LISTS _sources)
    cmake_path(ABSOLUTE_PATH _source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE _path)
    cmake_path(RELATIVE_PATH _path BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE _relative)
    if(_relative IN_LIST KY_UNITY_EXCLUDED)
      set_source_files_properties(${_source} TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
