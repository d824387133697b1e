#pragma once

#include <string>

#include "Evaluation.h"
#include "Model.h"

namespace torv {

// The terms as CSV (RFC 4180, UTF-8): number,rank,rows,condition, and with a
// test the rows covered on the tested table and the precision there.
std::string TermsCsv(const Model& model, const Evaluation* test);

}  // namespace torv
