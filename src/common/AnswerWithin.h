#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace cartolux {

// Runs `call` on a thread of its own and waits at most `limit` for its answer: none when it has
// not answered by then, as a call into a hung file system does not. It then runs on alone and
// its late answer is dropped, so `call` must own everything it touches.
template <typename Answer>
[[nodiscard]] std::optional<Answer> AnswerWithin(std::chrono::milliseconds limit,
                                                 std::function<Answer()> call) {
    // Shared with the thread, which may outlive the wait.
    auto answer = std::make_shared<std::promise<Answer>>();
    std::future<Answer> answered = answer->get_future();
    std::thread([answer, call = std::move(call)] { answer->set_value(call()); }).detach();
    if (answered.wait_for(limit) != std::future_status::ready)
        return std::nullopt;
    return answered.get();
}

} // namespace cartolux
