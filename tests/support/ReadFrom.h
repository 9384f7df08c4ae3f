#pragma once

#include "header/ByteSource.h"

#include <QByteArray>
#include <cstdint>

namespace cartolux::test {

// `size` bytes read at `offset`, into a buffer that held other bytes before, so a read that
// leaves some untouched shows.
QByteArray ReadFrom(ByteSource& source, std::uint64_t offset, int size);

} // namespace cartolux::test
