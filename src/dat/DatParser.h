#pragma once

#include "dat/DatLoad.h"

#include <string_view>

namespace cartolux {

// Reads one kind of DAT from its text, UTF-8 handed over in pieces cut anywhere.
class DatParser {
public:
    virtual ~DatParser() = default;
    // The next piece; false once the text is found to be no DAT of the kind, when finish()
    // tells why.
    [[nodiscard]] virtual bool take(std::string_view text) = 0;
    // At the end of the text (or after a refusal): the DATs, or why the text gives none, as
    // "line 12: unclosed quote".
    [[nodiscard]] virtual DatLoad finish() = 0;
};

} // namespace cartolux
