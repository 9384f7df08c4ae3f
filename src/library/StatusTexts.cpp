#include "library/StatusTexts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace cartolux {

namespace {

// 1 MB counted as 1,048,576 + 512 bytes, as the status bar always has.
constexpr double kBytesPerMegabyte = 1'049'088.0;
constexpr int kSignificantDigits = 15;
constexpr std::size_t kSizeTextLength = 4;

struct FixedNumber {
    std::string whole;
    std::string fraction;
};

// The value rounded to 15 significant digits, written out in full without an exponent and
// without trailing zeros in the fraction.
FixedNumber GeneralFormat(double value) {
    char scientific[32];
    std::snprintf(scientific, sizeof scientific, "%.*e", kSignificantDigits - 1, value);
    std::string digits(1, scientific[0]);
    digits.append(scientific + 2, kSignificantDigits - 1);
    const int exponent = std::atoi(scientific + kSignificantDigits + 2);

    FixedNumber number;
    if (exponent >= 0) {
        const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
        digits.resize(std::max(digits.size(), wholeDigits), '0');
        number.whole = digits.substr(0, wholeDigits);
        number.fraction = digits.substr(wholeDigits);
    } else {
        number.whole = "0";
        number.fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    number.fraction.erase(number.fraction.find_last_not_of('0') + 1);
    return number;
}

} // namespace

std::string FileCountText(std::size_t count) {
    return std::to_string(count) + " File(s)";
}

std::string FolderSizeText(std::uint64_t totalBytes, char decimalSeparator) {
    const FixedNumber number = GeneralFormat(static_cast<double>(totalBytes) / kBytesPerMegabyte);
    std::string text = number.whole;
    if (!number.fraction.empty())
        text += decimalSeparator + number.fraction;
    // A wide total keeps every digit of its whole part rather than four characters.
    text.resize(std::min(text.size(), std::max(kSizeTextLength, number.whole.size())));
    return text + " MB";
}

} // namespace cartolux
