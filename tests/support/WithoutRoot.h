#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace cartolux::test {

// Runs `check` where the mode bits of files hold, which for root they do not: in this process
// when it is not root's, else in a child process that has become "nobody" (the folders the
// check uses must then be open to others). The check's answer, or nothing when root cannot
// become another user here; `why` then says so.
std::optional<bool> WithoutRoot(const std::function<bool()>& check, QString& why);

// The same for a check that needs a process of its own (threads of an earlier test would not
// survive a fork): runs this test program's `testFunction` again, as "nobody" when root, with
// the environment's variable `marker` set to `value`, and gives whether it passed. That run
// finds the marker (see OtherUserValue) and does the check.
std::optional<bool> RunTestWithoutRoot(const QString& testFunction, const QString& marker,
                                       const QString& value, QString& why);
// In the run that RunTestWithoutRoot starts, the marker's value; else empty.
QString OtherUserValue(const QString& marker);

// Lets every user reach `path`, a folder, and each folder above it up to `root`, as a check run
// without root needs.
void OpenToOthers(const QString& root, const QString& path);

} // namespace cartolux::test
