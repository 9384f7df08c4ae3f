#include "support/TemporaryFolder.h"

#include <QFile>
#include <filesystem>

namespace cartolux::test {

TemporaryFolder::~TemporaryFolder() {
    if (!isValid())
        return;
    std::error_code ignored; // what cannot go is left to the toolkit's own removal
    std::filesystem::remove_all(QFile::encodeName(path()).toStdString(), ignored);
}

} // namespace cartolux::test
