#pragma once

#include "header/CartHeader.h"

#include <cstdint>
#include <string>

namespace cartolux {

// The main list and the file listing read codes in the list wording; the Properties dialog
// differs in three ROM sizes and two licensee names.
enum class FieldWording { List, Properties };

std::string TypeText(std::uint8_t typeCode);
std::string MapTypeText(Mapping mapping, std::uint8_t typeCode);
std::string RomSizeText(std::uint8_t romSizeCode, FieldWording wording);
std::string SramSizeText(std::uint8_t sramSizeCode);
std::string CountryText(std::uint8_t countryCode);
std::string VideoText(std::uint8_t countryCode);
std::string VersionText(std::uint8_t versionCode);
std::string VersionNumberText(std::uint8_t versionCode);

} // namespace cartolux
