// The open dialogs as the program shows them: each names the file types of its filter, and the
// one for several files gives back every file picked.
#include "widgets/QtPrompter.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace cartolux;

namespace {

// Picks `typed` in the open dialog once it is up, and notes how it was shown.
struct Picker {
    QStringList filters;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;

    void pick(const QString& typed) {
        QTimer::singleShot(0, [this, typed] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            filters = dialog->nameFilters();
            mode = dialog->fileMode();
            dialog->selectFile(typed);
            QMetaObject::invokeMethod(dialog, &QDialog::accept);
        });
    }
};

const QString kFilter = QStringLiteral("DAT files|*.dat;*.xml|All Files|*.*");
const QStringList kShown = {QStringLiteral("DAT files (*.dat *.xml)"),
                            QStringLiteral("All Files (*)")};

} // namespace

class OpenFileDialogTest final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        for (const char* name : {"a.dat", "b.dat"}) {
            QFile file(dir_.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

    void oneFile() {
        Picker picker;
        picker.pick(dir_.filePath(QStringLiteral("a.dat")));
        QtPrompter prompter;
        QCOMPARE(prompter.openFile(dir_.path(), kFilter),
                 std::optional<QString>(dir_.filePath(QStringLiteral("a.dat"))));
        QCOMPARE(picker.filters, kShown);
        QCOMPARE(picker.mode, QFileDialog::ExistingFile);
    }

    void severalFiles() {
        Picker picker;
        picker.pick(QStringLiteral("\"a.dat\" \"b.dat\""));
        QtPrompter prompter;
        QCOMPARE(prompter.openFiles(dir_.path(), kFilter),
                 (QStringList{dir_.filePath(QStringLiteral("a.dat")),
                              dir_.filePath(QStringLiteral("b.dat"))}));
        QCOMPARE(picker.filters, kShown);
        QCOMPARE(picker.mode, QFileDialog::ExistingFiles);
    }

private:
    QTemporaryDir dir_;
};

QTEST_MAIN(OpenFileDialogTest)
#include "OpenFileDialogTest.moc"
