/*
 * Passes a run's messages to a stream as they come and, when asked, reports the wall and process
 * CPU time from one stage end to the next, the first counted from construction.
 */
#include "BatchSink.h"

#include <ctime>
#include <ostream>

#include "core/model/Cp1251.h"

namespace torv {

namespace {

double ProcessCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

BatchSink::BatchSink(std::ostream& messages, bool timeStages)
    : m_messages(messages), m_timeStages(timeStages), m_wall(std::chrono::steady_clock::now()), m_cpuMs(ProcessCpuMs())
{
}

void BatchSink::Message(const std::string& text) { m_messages << Utf8FromCp1251(text) << '\n' << std::flush; }

// The two stored clock readings move on with each report, so the times don't overlap: 300 ms of
// CPU over 100 ms of wall means three threads' worth of work.
void BatchSink::StageEnded(const char* stage)
{
    if (!m_timeStages)
        return;
    const auto wall = std::chrono::steady_clock::now();
    const double cpuMs = ProcessCpuMs();
    m_messages << "torv: stage " << stage << ": " << std::chrono::duration<double, std::milli>(wall - m_wall).count()
               << " ms, cpu " << cpuMs - m_cpuMs << " ms\n";
    m_wall = wall;
    m_cpuMs = cpuMs;
}

}  // namespace torv
