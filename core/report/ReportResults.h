#pragma once

#include "core/run/RunContext.h"

namespace torv {

// The report of a run: the result list, Torv.txt, ZnW.txt and RImp.txt,
// and the Model of the reported terms in the outcome. The sorted lists are
// empty afterwards, however it ends.
void ReportResults(RunContext& run);

}  // namespace torv
