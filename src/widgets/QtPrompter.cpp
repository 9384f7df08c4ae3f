/*
 * Asks each question with a toolkit dialog that lives on the stack and blocks in exec() until it
 * is answered. The file questions share one path: the dialog is set up for opening or saving,
 * filters are rewritten into the toolkit's form, and the chosen name comes back, or nothing on
 * cancel. Saving under a new name runs through a dialog subclass that refuses taken names before
 * it closes.
 */
#include "widgets/QtPrompter.h"

#include "common/FreeFileName.h"
#include "widgets/QtText.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QStringList>

namespace cartolux {

namespace {

// "Text|*.txt|All Files|*.*" in the toolkit's form, "Text (*.txt);;All Files (*)". "*.*"
// becomes "*", as it means every file, dotted or not.
QString ToolkitFilter(const QString& filter) {
    // Captions and patterns alternate, so the list is walked in pairs. A last caption without a
    // pattern is dropped, and a filter with no bar in it gives an empty result.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        // Several patterns of one filter are parted by spaces here: "*.sfc;*.smc" becomes "*.sfc
        // *.smc".
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Only a pattern that is "*.*" as a whole is changed; one inside a longer list stays as it
        // is.
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
        filters.append(parts[i] + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

// A save dialog that takes only a name nothing has yet; a folder's name still opens the folder.
class NewFileDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        // Returning without calling the base keeps the dialog open, so the user can type another
        // name after the warning.
        const QStringList files = selectedFiles();
        if (!files.isEmpty() && !QFileInfo(files.constFirst()).isDir() &&
            NameTaken(PathBytes(files.constFirst()))) {
            QMessageBox::warning(this, QStringLiteral("Warning"),
                                 QStringLiteral("File '%1' already exists; choose another name.")
                                     .arg(files.constFirst()));
            return;
        }
        QFileDialog::accept();
    }
};

std::optional<QString> ChosenFile(QFileDialog& dialog) {
    // The second test guards constFirst(), which must not be called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void PrepareOpen(QFileDialog& dialog, QFileDialog::FileMode mode, const QString& filter) {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(mode);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setNameFilter(ToolkitFilter(filter));
}

// A save dialog that starts from `fileName`, with the filters of `filter`.
std::optional<QString> ChosenSaveFile(QFileDialog& dialog, const QString& fileName,
                                      const QString& filter) {
    // The mode and filters are set before the name is selected, so the name is taken by a dialog
    // already set up for saving.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(ToolkitFilter(filter));
    dialog.selectFile(fileName);
    return ChosenFile(dialog);
}

} // namespace

MessageAnswer QtPrompter::message(const QString& text, const QString& title, MessageStyle style) {
    QMessageBox box(parent_);
    box.setWindowTitle(title);
    box.setText(text);
    // Plain text keeps a file name or message that holds markup characters from being drawn as
    // rich text.
    box.setTextFormat(Qt::PlainText);
    switch (style) {
    case MessageStyle::Critical:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageStyle::Information:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageStyle::Question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        // Escape or closing the window then counts as Cancel. The boxes with OK alone have one
        // button, which Escape presses, so they answer Ok either way.
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    return box.exec() == QMessageBox::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
}

std::optional<QString> QtPrompter::openFile(const QString& fileName, const QString& filter) {
    QFileDialog dialog(parent_);
    PrepareOpen(dialog, QFileDialog::ExistingFile, filter);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    return ChosenFile(dialog);
}

QStringList QtPrompter::openFiles(const QString& folder, const QString& filter) {
    QFileDialog dialog(parent_);
    PrepareOpen(dialog, QFileDialog::ExistingFiles, filter);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    // Cancelling gives an empty list, whatever was selected at that moment.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

std::optional<QString> QtPrompter::chooseFolder(const QString& folder) {
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    // A folder's path comes back through ChosenFile like a file's, as the Directory mode puts it
    // in the selected files.
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setDirectory(folder);
    return ChosenFile(dialog);
}

std::optional<QString> QtPrompter::saveFile(const QString& fileName, const QString& filter) {
    QFileDialog dialog(parent_);
    // The toolkit asks before an existing file is replaced unless told otherwise.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    return ChosenSaveFile(dialog, fileName, filter);
}

std::optional<QString> QtPrompter::saveNewFile(const QString& fileName, const QString& filter) {
    NewFileDialog dialog(parent_);
    // Its own check of the name stands in for the toolkit's offer to replace the file, which
    // only a dialog of the toolkit's own widgets lets it make.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    return ChosenSaveFile(dialog, fileName, filter);
}

std::optional<QString> QtPrompter::chooseFont(const QString& faceName) {
    bool chosen = false;
    // A font comes back even on cancel, so only the flag tells whether the user chose one.
    const QFont font = QFontDialog::getFont(&chosen, QFont(faceName), parent_);
    if (!chosen)
        return std::nullopt;
    // Only the family is kept; a size or style picked in the dialog is dropped.
    return font.family();
}

} // namespace cartolux
