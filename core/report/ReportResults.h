#pragma once

#include "core/model/TableReader.h"
#include "core/run/RunContext.h"

namespace torv {

// The report of a run: the result list, Torv.txt, ZnW.txt and RImp.txt,
// and the Model of the reported terms in the outcome. The sorted lists are
// empty afterwards, however it ends. With runChunks, a long report makes
// the texts of its files on the threads it runs them on.
void ReportResults(RunContext& run, const ChunkRunner& runChunks = {});

}  // namespace torv
