#pragma once

#include <string>
#include <vector>

#include "core/run/RunRequest.h"

namespace torv {

// The columns a target or mask field names ("X3.;X5.;"): each token, the
// text between the separators, read as atoi reads the text after its first
// character, minus one; a token that names no column gives an index the
// run passes over or refuses.
std::vector<int> FieldColumns(const std::string& field);

// The request of the form's target, mask and value fields (Windows-1251),
// the texts kept for the report. An empty value field gives no value.
RunRequest FieldsRequest(const std::string& target, const std::string& mask, const std::string& value);

}  // namespace torv
