#pragma once

#include <QStringView>
#include <string>

namespace cartolux {

// The text's place in the list's sort, made once so that comparing two rows converts nothing:
// two keys compare, byte for byte, as their texts do under QString::compare without regard to
// case. Each UTF-16 unit is folded the way that comparison folds it (a low surrogate after a
// high one as the pair's character) and written as UTF-8, lone surrogates included, which keeps
// the order of the folded values.
[[nodiscard]] std::string SortKey(QStringView text);

} // namespace cartolux
