/*
 * Builds the messages for failed reads and writes, which share the tail made by ErrorCodeText.
 */
#include "common/ErrorText.h"

#include <cstring>

namespace cartolux {

std::string ReadErrorMessage(const std::string& path, int error) {
    // The tail brings its own leading space.
    return "Error when reading " + path + ErrorCodeText(error);
}

std::string WriteErrorMessage(const std::string& path, int error) {
    return "Error when writing " + path + ErrorCodeText(error);
}

std::string ErrorCodeText(int error) {
    return " Error code = " + std::to_string(error) + "(" + std::strerror(error) + ")";
}

} // namespace cartolux
