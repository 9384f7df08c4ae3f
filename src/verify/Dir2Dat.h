#pragma once

#include "verify/VerifyFiles.h"

#include <string>
#include <string_view>
#include <vector>

namespace cartolux {

// A Logiqx XML DAT of the files read, so a folder of homebrew or hacks can be checked against
// itself later: each loose file a game of its own and each archive one game of its entries,
// named by the file's name without its extension (a name taken by an earlier game gets " (2)",
// " (3)"...), each rom with the size, CRC32, MD5 and SHA-1 of its data without the copier
// header. `outcomes` are those of `targets`, in their order; a file that could not be read is
// left out. The text is UTF-8 XML whatever bytes the names hold (see XmlCharacters).
[[nodiscard]] std::string Dir2DatText(std::string_view name,
                                      const std::vector<VerifyTarget>& targets,
                                      const std::vector<VerifyOutcome>& outcomes);

// The DAT's name when none is given: the last part of the path, without a trailing "/" and, for
// a file, its extension; the current folder's name for ".".
[[nodiscard]] std::string Dir2DatName(const std::string& path);

} // namespace cartolux
