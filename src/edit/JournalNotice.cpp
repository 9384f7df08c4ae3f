/*
 * Passes a journal message to the one handler the program shares, or to standard error while none
 * is set.
 */
#include "edit/JournalNotice.h"

#include "common/EscapedText.h"

#include <cstdio>
#include <mutex>

namespace cartolux {

namespace {

std::mutex& HandlerLock() {
    static std::mutex lock;
    return lock;
}

JournalNoticeHandler& Handler() {
    static JournalNoticeHandler handler;
    return handler;
}

} // namespace

void SetJournalNoticeHandler(JournalNoticeHandler handler) {
    const std::lock_guard locked(HandlerLock());
    Handler() = std::move(handler);
}

void TellJournalNotice(const std::string& message) {
    JournalNoticeHandler handler;
    {
        // Only the copy is made under the lock; the handler runs after its release, so it may set
        // another handler without deadlock.
        const std::lock_guard locked(HandlerLock());
        handler = Handler();
    }
    if (handler)
        handler(message);
    else
        std::fprintf(stderr, "cartolux: %s\n", EscapedText(message).c_str());
}

} // namespace cartolux
