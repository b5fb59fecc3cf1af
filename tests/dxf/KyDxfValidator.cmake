# The independent reader that the DXF tests check written and read files
# with: dxf_validator.py under Debian's python3, which carries python3-ezdxf
# (a python3 earlier on the PATH may not). Without it the tests cannot check
# anything, so configuring fails.
find_program(KY_DXF_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT KY_DXF_PYTHON)
  message(FATAL_ERROR "The DXF tests need /usr/bin/python3 with python3-ezdxf (apt-get install python3-ezdxf)")
endif()
execute_process(COMMAND ${KY_DXF_PYTHON} -c "import ezdxf"
  RESULT_VARIABLE _ky_ezdxf_result OUTPUT_QUIET ERROR_QUIET)
if(NOT _ky_ezdxf_result EQUAL 0)
  message(FATAL_ERROR "The DXF tests need python3-ezdxf for ${KY_DXF_PYTHON} (apt-get install python3-ezdxf)")
endif()

# Gives `target` the validator: KY_DXF_PYTHON and KY_DXF_VALIDATOR, read by
# tests/dxf/KyDxfValidator.h.
function(ky_use_dxf_validator target)
  target_compile_definitions(${target} PRIVATE
    KY_DXF_PYTHON="${KY_DXF_PYTHON}"
    KY_DXF_VALIDATOR="${CMAKE_SOURCE_DIR}/tests/dxf/dxf_validator.py")
endfunction()
