#include "BatchSink.h"

#include <ostream>

#include "core/model/Cp1251.h"

namespace torv {

void BatchSink::Message(const std::string& text) { m_messages << Utf8FromCp1251(text) << '\n' << std::flush; }

}  // namespace torv
