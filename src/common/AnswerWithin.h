#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace cartolux {

// Runs `call` on a thread of its own and waits at most `limit` for its answer: none when it has
// not answered by then, as a call into a hung file system does not. It then runs on alone and
// its late answer is dropped, so `call` must own everything it touches.
[[nodiscard]] std::optional<int> AnswerWithin(std::chrono::milliseconds limit,
                                              std::function<int()> call);

} // namespace cartolux
