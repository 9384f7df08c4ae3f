/*
 * Reads through a ByteSource into a buffer prefilled with 0xAA, which marks bytes left unwritten.
 */
#include "support/ReadFrom.h"

#include <span>

namespace cartolux::test {

QByteArray ReadFrom(ByteSource& source, std::uint64_t offset, int size) {
    QByteArray out(size, '\xAA');
    source.read(offset, std::span(reinterpret_cast<std::uint8_t*>(out.data()), out.size()));
    return out;
}

} // namespace cartolux::test
