#pragma once

#include <string>

#include "core/evaluate/Evaluation.h"
#include "core/model/Model.h"

namespace torv {

// The terms as CSV (RFC 4180, UTF-8): number,rank,rows,condition, then the
// measures on the model's own table (training: its evaluation there), and
// with a test the same on the tested table.
std::string TermsCsv(const Model& model, const Evaluation& training, const Evaluation* test);

}  // namespace torv
