#pragma once

#include <QString>
#include <string>

#include "core/model/Cp1251.h"

namespace torv {

// The core's texts are Windows-1251; the window's are Qt strings.
inline QString QtFromCore(const std::string& cp1251) { return QString::fromStdString(Utf8FromCp1251(cp1251)); }

inline std::string CoreFromQt(const QString& text) { return Cp1251FromUtf8(text.toStdString()); }

}  // namespace torv
