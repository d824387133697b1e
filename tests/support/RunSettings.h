#pragma once

#include <optional>
#include <string>

#include "core/run/EngineKind.h"
#include "core/run/RunRequest.h"
#include "core/view/FormFields.h"

namespace torv {

// A run as a user fills the form: the texts of its fields (Windows-1251),
// where the result files go and which engine computes. Tests state runs
// in these terms and hand the runner the request they make.
struct RunSettings {
    std::string target;         // the target field, "X3;"
    std::string mask;           // the mask field, "X1;X4;"
    std::string value = "1.0";  // the target value field
    bool inverse = false;
    bool numbers = false;
    double tolerance = 0.0;
    std::optional<std::string> outputDir;
    bool writeFiles = true;
    EngineKind engine = EngineKind::Fast;
};

// The request the settings make, the fields parsed as the form parses them.
inline RunRequest RequestOf(const RunSettings& settings)
{
    RunRequest request = FieldsRequest(settings.target, settings.mask, settings.value);
    request.inverse = settings.inverse;
    request.numbers = settings.numbers;
    request.tolerance = settings.tolerance;
    request.engine = settings.engine;
    request.outputDir = settings.outputDir;
    request.writeFiles = settings.writeFiles;
    return request;
}

}  // namespace torv
