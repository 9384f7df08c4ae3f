#include "common/AnswerWithin.h"

#include <future>
#include <memory>
#include <thread>

namespace cartolux {

std::optional<int> AnswerWithin(std::chrono::milliseconds limit, std::function<int()> call) {
    // Shared with the thread, which may outlive the wait.
    auto answer = std::make_shared<std::promise<int>>();
    std::future<int> answered = answer->get_future();
    std::thread([answer, call = std::move(call)] { answer->set_value(call()); }).detach();
    if (answered.wait_for(limit) != std::future_status::ready)
        return std::nullopt;
    return answered.get();
}

} // namespace cartolux
