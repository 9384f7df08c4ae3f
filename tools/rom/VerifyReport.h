#pragma once

#include "verify/DumpCheck.h"

#include <optional>
#include <string>
#include <string_view>

namespace cartolux::rom {

enum class ReportFormat { Text, Csv, Json };

// The format --format names, or nothing.
[[nodiscard]] std::optional<ReportFormat> ReportFormatNamed(std::string_view name);
// The complaint about a --format value that names none.
[[nodiscard]] std::string UnknownFormat(std::string_view name);

// What comes before the first file: the column heads of the text table, the CSV header row,
// nothing for JSON.
[[nodiscard]] std::string ReportHead(ReportFormat format);

// One file's line, ending in a line break, added to the end of `report`. JSON gives one object
// per line.
void AddReportLine(std::string& report, ReportFormat format, const std::string& path,
                   const DumpCheck& check, const std::optional<std::string>& dat);

} // namespace cartolux::rom
