#pragma once

#include <QTemporaryDir>

namespace cartolux::test {

// A QTemporaryDir that also goes when it holds names that are not UTF-8: the toolkit's own
// removal cannot name those entries and leaves the whole folder behind.
class TemporaryFolder final : public QTemporaryDir {
public:
    TemporaryFolder() = default;
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
};

} // namespace cartolux::test
