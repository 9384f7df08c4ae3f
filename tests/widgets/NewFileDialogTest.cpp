// The save dialog for a new file, as the program shows it: it never offers to replace a file,
// and a name that is taken is refused there, the dialog staying open for another.
#include "widgets/QtPrompter.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace cartolux;

class NewFileDialogTest final : public QObject {
    Q_OBJECT

private slots:
    void takenNameIsRefusedInTheDialog() {
        QTemporaryDir dir;
        const QString taken = dir.filePath(QStringLiteral("game.sfc"));
        const QString free = dir.filePath(QStringLiteral("game (2).sfc"));
        QFile file(taken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        QString refusal;
        bool stayedOpen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                refusal = box->text();
                box->accept();
            });
            dialog->selectFile(taken);
            // Refused: a message, and the dialog stays.
            QMetaObject::invokeMethod(dialog, &QDialog::accept);
            stayedOpen = dialog->isVisible();
            dialog->selectFile(free);
            QMetaObject::invokeMethod(dialog, &QDialog::accept);
        });
        QtPrompter prompter;
        const std::optional<QString> chosen =
            prompter.saveNewFile(taken, QStringLiteral("ROM images|*.sfc|All Files|*.*"));
        QVERIFY(stayedOpen);
        QCOMPARE(refusal,
                 QStringLiteral("File '%1' already exists; choose another name.").arg(taken));
        QCOMPARE(chosen, std::optional<QString>(free));
    }
};

QTEST_MAIN(NewFileDialogTest)
#include "NewFileDialogTest.moc"
