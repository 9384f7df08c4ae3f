#pragma once

#include <string>

namespace cartolux {

// "Error when reading PATH Error code = N(description)".
std::string ReadErrorMessage(const std::string& path, int error);

// "Error when writing PATH Error code = N(description)".
std::string WriteErrorMessage(const std::string& path, int error);

// " Error code = N(description)", the tail of every platform failure message.
std::string ErrorCodeText(int error);

} // namespace cartolux
