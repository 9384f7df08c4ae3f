/*
 * Reads back a file's bytes or identity, or an outcome's message, as plain values a test can
 * compare.
 */
#include "support/EditChecks.h"

#include "support/Fixtures.h"

namespace cartolux::test {

std::vector<std::uint8_t> BytesOf(const std::string& path) {
    const QByteArray bytes = ReadAll(QString::fromStdString(path));
    return {bytes.begin(), bytes.end()};
}

FileIdentity IdentityOf(const std::string& path) {
    int error = 0;
    // A failed lookup gives a default identity; the error code is dropped.
    return IdentityOfPath(path, error).value_or(FileIdentity{});
}

QString MessageOf(const ChangeOutcome& outcome) {
    return outcome ? QString::fromStdString(outcome->message) : QString();
}

} // namespace cartolux::test
