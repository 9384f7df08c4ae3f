#pragma once

#include <functional>
#include <string>

namespace cartolux {

// What the change journal has to tell the user once, as that a damaged journal was set aside:
// said on standard error by default; a program gives its own way (its name first, or the
// window's message as well). May be called on any thread.
using JournalNoticeHandler = std::function<void(const std::string& message)>;

void SetJournalNoticeHandler(JournalNoticeHandler handler);

void TellJournalNotice(const std::string& message);

} // namespace cartolux
