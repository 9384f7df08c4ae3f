#pragma once

#include "dat/DatLines.h"
#include "dat/DatParser.h"

#include <string>
#include <string_view>

namespace cartolux {

// A DatParser of a text read line by line, that says where it stopped: "line 12: reason".
class LineDatParser : public DatParser {
public:
    [[nodiscard]] bool take(std::string_view text) final {
        return error_.empty() &&
               lines_.take(text, [this](std::string_view line, std::size_t) { return read(line); });
    }

protected:
    // One line, without its line end; false once the text is refused.
    [[nodiscard]] virtual bool read(std::string_view line) = 0;

    // Reads the last line, when the text does not end with a line end; false when the text was
    // refused, before or now.
    bool finishLines() {
        if (error_.empty())
            (void)lines_.finish([this](std::string_view line, std::size_t) { return read(line); });
        return error_.empty();
    }

    // Refuses the text at the line being read (the first refusal holds); always false.
    bool refuse(const std::string& reason) {
        if (error_.empty())
            error_ = "line " + std::to_string(lines_.number()) + ": " + reason;
        return false;
    }

    [[nodiscard]] const std::string& error() const { return error_; }
    [[nodiscard]] std::size_t lineNumber() const { return lines_.number(); }

private:
    DatLines lines_;
    std::string error_;
};

} // namespace cartolux
