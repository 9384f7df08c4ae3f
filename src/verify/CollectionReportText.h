#pragma once

#include "verify/CollectionReport.h"

#include <functional>
#include <string>
#include <string_view>

namespace cartolux {

// A report as JSON Lines: one object a line with exactly the keys status, dat, game, rom and
// path, null where a line has none.
[[nodiscard]] std::string CollectionReportJson(const DatIndex& dats,
                                               const CollectionReport& report);

// The same columns as CSV, under a header row of the keys; an empty field for none.
[[nodiscard]] std::string CollectionReportCsv(const DatIndex& dats, const CollectionReport& report);

// For a reader: the lines under a heading for each DAT, the unknown files under one of their
// own, and the counts at the end. A rom's status follows its game ("Game [baddump]").
[[nodiscard]] std::string CollectionReportText(const DatIndex& dats,
                                               const CollectionReport& report);

// Where a report's text goes, a piece of whole lines at a time, so a large report is never held
// whole.
using TextSink = std::function<void(std::string_view piece)>;
void WriteCollectionReportJson(const DatIndex& dats, const CollectionReport& report,
                               const TextSink& sink);
void WriteCollectionReportCsv(const DatIndex& dats, const CollectionReport& report,
                              const TextSink& sink);
void WriteCollectionReportText(const DatIndex& dats, const CollectionReport& report,
                               const TextSink& sink);

// "have 12, missing 3, duplicate 1, unknown 2"; "nodump 4" after the missing where there are
// such entries.
[[nodiscard]] std::string CollectionCountsText(const CollectionCounts& counts);

} // namespace cartolux
