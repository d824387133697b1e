#pragma once

#include <iosfwd>
#include <string>

#include "core/run/RunContext.h"

namespace torv {

// What the batch command shows of a run as it goes: its messages, on a
// stream as UTF-8 lines at once. The list and the status wait for the end.
class BatchSink final : public RunSink {
public:
    explicit BatchSink(std::ostream& messages) : m_messages(messages) {}
    void Message(const std::string& text) override;

private:
    std::ostream& m_messages;
};

}  // namespace torv
