#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace cartolux::test {

// Runs `trigger`, and while the modal dialog named `form` (a child of `owner`) is up, runs
// `look` on it and presses its OK button, "Command1". Whether the dialog came up at all.
bool WhileModal(QWidget* owner, const QString& form, const std::function<void()>& trigger,
                const std::function<void(QDialog*)>& look);

// Runs `look` on the dialog named `name` (a child of `owner`) once it is up, however long a run
// before it takes.
void WhenShown(QWidget* owner, const QString& name, std::function<void(QDialog*)> look);

} // namespace cartolux::test
