#pragma once

#include "patch/PatchData.h"

#include <optional>
#include <string>
#include <string_view>

namespace cartolux {

struct PatchFormat;

// What a patch says of itself. IPS carries no sizes or checksums: only `format` is set.
struct PatchFacts {
    const PatchFormat* format = nullptr;
    bool checksummed = false; // BPS and UPS
    std::uint64_t sourceSize = 0;
    std::uint64_t targetSize = 0;
    std::uint32_t sourceCrc = 0;
    std::uint32_t targetCrc = 0;
};

// One patch format: how it is named, how its patches begin, and how one is read, applied and
// made. Every format is a row of the table in PatchFormats.cpp.
struct PatchFormat {
    std::string_view name;      // "BPS", as messages name it
    std::string_view extension; // "bps", in lower case
    std::string_view magic;     // the bytes its patches begin with
    // What a patch that begins with the magic says of itself, a target size within `cap`
    // checked; nothing, with the reason in `problem`.
    std::optional<PatchFacts> (*readFacts)(const PatchFormat& format, ByteView patch,
                                           std::string& problem, std::size_t cap);
    // The target of a patch whose facts were read from a source they accept, never larger than
    // `cap`; nothing, with the reason, for a patch that reaches out of its bounds.
    std::optional<PatchBytes> (*apply)(ByteView patch, ByteView source, const PatchFacts& facts,
                                       std::string& problem, std::size_t cap);
    // Whether such a patch makes exactly `target` from that source, as `apply` would; false,
    // with the reason, where it does not or cannot be applied.
    bool (*rebuilds)(ByteView patch, ByteView source, ByteView target, const PatchFacts& facts,
                     std::string& problem, ReadingPace& pace);
    // A patch that makes `target` from `source`, the files read at the pace; nothing, with the
    // reason, for files the format cannot hold.
    std::optional<PatchBytes> (*make)(ByteView source, ByteView target, std::string& problem,
                                      ReadingPace& pace);
};

} // namespace cartolux
