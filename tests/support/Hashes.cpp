/*
 * Computes reference checksums and hashes to compare the program's results against.
 */
#include "support/Hashes.h"

#include <QByteArrayView>

namespace cartolux::test {

std::uint32_t SlowCrc32(std::span<const std::uint8_t> bytes) {
    // This is the reflected form, lowest bit first, with the polynomial's bits reversed to match.
    // Empty input gives 0, the complement of the start value.
    std::uint32_t crc = 0xFFFFFFFF;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

std::string Hash(std::span<const std::uint8_t> bytes, QCryptographicHash::Algorithm algorithm) {
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())),
                                    algorithm)
        .toHex()
        .toStdString();
}

} // namespace cartolux::test
