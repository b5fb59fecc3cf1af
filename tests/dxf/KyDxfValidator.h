#pragma once

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "platform/KyPlatformProcess.h"

// ezdxf's view of a DXF file, read by tests/dxf/dxf_validator.py under the
// python3 that configure found with python3-ezdxf (KY_DXF_PYTHON). False, with
// what went wrong in `failure`, when the program does not start, ezdxf cannot
// read the file, or the output is not one JSON object.
inline bool readWithEzdxf(const std::string& path, rapidjson::Document& view, std::string& failure)
{
    std::string output;
    int exitCode = -1;
    const std::vector<std::string> argv = {KY_DXF_PYTHON, KY_DXF_VALIDATOR, path};
    if (!KyPlatform::RunCapturingOutput(argv, 65536, [&](const char* bytes, size_t count) {
            output.append(bytes, count);
        }, exitCode)) {
        failure = "cannot start " KY_DXF_PYTHON;
        return false;
    }
    if (exitCode != 0) {
        failure = "the validator failed (" + std::to_string(exitCode) + "): " + output;
        return false;
    }
    view.Parse(output.c_str());
    if (view.HasParseError() || !view.IsObject()) {
        failure = "the validator printed no JSON object: " + output.substr(0, 400);
        return false;
    }
    return true;
}

// The entities of `entities` (a JSON array of the validator) of the DXF type.
inline std::vector<const rapidjson::Value*> ezdxfEntitiesOfType(const rapidjson::Value& entities, const char* type)
{
    std::vector<const rapidjson::Value*> found;
    for (const rapidjson::Value& entity : entities.GetArray())
        if (std::string(entity["type"].GetString()) == type)
            found.push_back(&entity);
    return found;
}
