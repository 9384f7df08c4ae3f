#pragma once

#include "verify/DumpCheck.h"

#include <optional>
#include <string>

namespace cartolux::rom {

enum class ReportFormat { Text, Csv, Json };

// What comes before the first file: the column heads of the text table, the CSV header row,
// nothing for JSON.
[[nodiscard]] std::string ReportHead(ReportFormat format);

// One file, ending in a line break. JSON gives one object per line.
[[nodiscard]] std::string ReportLine(ReportFormat format, const std::string& path,
                                     const DumpCheck& check, const std::optional<std::string>& dat);

} // namespace cartolux::rom
