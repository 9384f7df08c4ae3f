#pragma once

#include "edit/FileChange.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace cartolux {

class BackgroundWait;
class DatIndex;
class Prompter;

// A writer of edit/, given the confirmation it asks before writing. It runs off the window's
// thread, so it holds what it needs by value.
using ConfirmedChange = std::function<ChangeOutcome(const ChangeConfirmation&)>;

// Makes each change after asking the user, when there is something to ask: `question` when
// given (as Clean Header asks), and whether the file stops matching its entry in `dats`
// ("'Game (USA)' in DAT X: after this change the file will no longer match it"). Every writer
// first runs up to its last check without writing, so the refusals come before any question;
// the questions are asked with no file open, and the writers then check everything again and
// write. The files are read and written through `wait`, under `caption`. The outcome of each
// change in order: Declined for one the user answered Cancel to, and for one not made because
// the user cancelled the work or it was given up.
std::vector<ChangeOutcome> ChangesAfterAsking(Prompter& prompter, BackgroundWait& wait,
                                              const QString& caption,
                                              const std::shared_ptr<const DatIndex>& dats,
                                              const QString& question,
                                              const std::vector<ConfirmedChange>& changes);

// The same for one change.
ChangeOutcome ChangeAfterAsking(Prompter& prompter, BackgroundWait& wait, const QString& caption,
                                const std::shared_ptr<const DatIndex>& dats,
                                const QString& question, const ConfirmedChange& change);

} // namespace cartolux
