// Files named like ROMs that are not what they seem (too short, a FIFO, links that lead nowhere,
// the process's own memory, a folder, a name with a line break) met by every part of the real
// program that reads or writes a ROM. Each ends in a clear message or its silent end, and no
// other byte anywhere changes.
//
// The hostile entry takes the place of a good ROM after the window has listed the folder, as
// when the folder changes under the program: that way it reaches the readers and writers even
// when the folder's file list would leave it out.
#include "browser/RomListModel.h"
#include "browser/RomListView.h"
#include "dialogs/DumpBox.h"
#include "dialogs/ListingDialog.h"
#include "dialogs/RomInfoDialog.h"
#include "header/CartHeader.h"
#include "header/RomFile.h"
#include "shell/MainWindow.h"
#include "support/Fixtures.h"
#include "support/ModalDialog.h"
#include "support/RomListLoad.h"
#include "support/Sandbox.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowDriver.h"
#include "views/PropertiesFacts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace cartolux;

namespace {

enum class Hostile {
    Empty,
    OneByte,
    Bytes299, // one short of the copier test byte
    Fifo,
    SymlinkLoop,
    DanglingSymlink,
    ProcessMemory, // a link to /proc/self/mem: reading it fails with EIO, even for root
    Folder,
    LineBreakName, // a good ROM; only its name is hostile
};

enum class Action {
    Refresh,        // F5: the folder is read again, then every file
    StaleLoad,      // the load over the names read before the change
    Properties,     // File > Properties...
    RomInfo,        // Tools > ROM...
    Write,          // the dialog open on the good ROM; the change; then Write
    Clean,          // the same with Clean Header
    CleanAsked,     // Clean Header, the change made while the question is up, then OK
    SaveListing,    // Tools > Generate file listing..., Save to a scripted name
    ListingProgram, // cartolux-listing -o OUT over the folder
};

enum class Outcome {
    Done,    // the action's normal work, the entry included
    LeftOut, // the folder's file list does not take it for a ROM file
    Silent,  // the dialog is not shown and nothing is said
    Message, // the message of the `message` column, and nothing written
};

const QString kQuestion = QStringLiteral("Cleaning the Header will erase all header info!");
const QString kFirst = QStringLiteral("a first.smc");
const QString kLast = QStringLiteral("z last.smc");
const QString kNewTitle = QStringLiteral("HOSTILE");

QByteArray Bytes(const QString& path) {
    return QFile::encodeName(path);
}

// What a folder holds, entry by entry, without opening anything but regular files.
using Snapshot = QMap<QByteArray, QByteArray>;
const QByteArray kRegularFile = "file ";

QByteArray Describe(const QByteArray& path) {
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0)
        return "gone";
    if (S_ISLNK(status.st_mode)) {
        char target[4096];
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        return "link to " + QByteArray(target, length < 0 ? 0 : length);
    }
    if (S_ISFIFO(status.st_mode))
        return "fifo";
    if (S_ISDIR(status.st_mode))
        return "folder of " +
               QDir(QFile::decodeName(path))
                   .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
                   .join(QLatin1Char('|'))
                   .toUtf8();
    if (S_ISREG(status.st_mode))
        return kRegularFile + test::ReadAll(QFile::decodeName(path));
    return "other";
}

Snapshot TakeSnapshot(const QString& folder) {
    Snapshot entries;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(Bytes(folder).constData()), ::closedir);
    while (const dirent* entry = dir ? ::readdir(dir.get()) : nullptr) {
        const QByteArray name = entry->d_name;
        if (name != "." && name != "..")
            entries.insert(name, Describe(Bytes(folder) + '/' + name));
    }
    return entries;
}

QStringList EntriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                  QDir::NoDotAndDotDot);
}

bool ProcessMemoryFailsToRead() {
    RomFile memory("/proc/self/mem");
    std::uint8_t byte = 0;
    memory.read(299, std::span(&byte, 1));
    return memory.error() == EIO;
}

QByteArray CleanBlock() {
    return QByteArray("\x08\x00\xFC\x01", 4) + QByteArray(508, '\0');
}

// The main window over a folder of three good ROMs, the middle one selected; it becomes the
// hostile entry on request.
struct Window {
    test::Sandbox sandbox;
    QString folder = sandbox.folder(QStringLiteral("hostile"));
    QString outFolder = sandbox.folder(QStringLiteral("out"));
    QString out = outFolder + QStringLiteral("/list.txt");
    QString name;
    QString path = folder + QLatin1Char('/') + name;
    test::ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> main;
    Snapshot before;      // the folder once the entry is hostile
    bool changed = false; // the entry was meant to change, and did
    int fifoReader = -1;

    explicit Window(const QString& hostileName)
        : name(hostileName) {
        test::WriteRom(folder, kFirst, {.title = "FIRST"});
        // A copier header, so Clean Header goes as far as it can.
        test::WriteRom(folder, name, {.copierHeader = true, .title = "GOOD"});
        test::WriteRom(folder, kLast, {.title = "LAST"});
        sandbox.enter(folder);
        main = std::make_unique<MainWindow>(prompter);
        main->Form1_Load();
        QVERIFY(test::WaitForRomList(*main));
        main->show();
        select();
    }
    ~Window() {
        if (fifoReader >= 0)
            ::close(fifoReader);
    }

    void select() {
        if (!test::WindowDriver(*main).selectRowNamed(name))
            QFAIL("the good ROM is not listed");
    }

    void makeHostile(Hostile kind) {
        const QByteArray target = Bytes(path);
        if (kind != Hostile::LineBreakName)
            QVERIFY(QFile::remove(path));
        switch (kind) {
        case Hostile::Empty:
            test::WriteBytes(folder, name, {});
            break;
        case Hostile::OneByte:
            test::WriteBytes(folder, name, {'A'});
            break;
        case Hostile::Bytes299:
            test::WriteBytes(folder, name, std::vector<std::uint8_t>(299, 'A'));
            break;
        case Hostile::Fifo:
            QCOMPARE(::mkfifo(target.constData(), 0644), 0);
            // A reader only: whatever is written stays to be seen, and an open for reading
            // that waits for a writer still hangs.
            fifoReader = ::open(target.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            QVERIFY(fifoReader >= 0);
            break;
        case Hostile::SymlinkLoop:
            QCOMPARE(::symlink("loop back.smc", target.constData()), 0);
            QCOMPARE(::symlink(Bytes(name).constData(), Bytes(folder + "/loop back.smc")), 0);
            break;
        case Hostile::DanglingSymlink:
            QCOMPARE(::symlink("gone.smc", target.constData()), 0);
            break;
        case Hostile::ProcessMemory:
            QCOMPARE(::symlink("/proc/self/mem", target.constData()), 0);
            break;
        case Hostile::Folder:
            QVERIFY(QDir(folder).mkdir(name));
            break;
        case Hostile::LineBreakName:
            break;
        }
        before = TakeSnapshot(folder);
    }

    // Runs `look` while the dialog `form` is up, then presses its OK; whether it came up.
    bool open(const QString& action, const QString& form,
              const std::function<void(QDialog*)>& look) {
        return test::WhileModal(
            main.get(), form, [&] { main->findChild<QAction*>(action)->trigger(); }, look);
    }

    void saveListing() {
        prompter.fileAnswers = {out};
        QTimer::singleShot(0, main.get(), [this] {
            QVERIFY(test::WindowDriver(*main).listing() &&
                    test::WindowDriver(*main).listing()->isVisible());
            test::ListingControls(test::WindowDriver(*main).listing()).Command1()->click();
        });
        main->findChild<QAction*>(QStringLiteral("mnuToolsItem3"))->trigger();
    }

    QStringList listedNames() const {
        QStringList names;
        const RomListModel* rows = test::WindowDriver(*main).list()->rows();
        for (int row = 0; row < rows->rowCount(); ++row)
            names << rows->index(row, 0).data().toString();
        return names;
    }

    // Nothing was written into the FIFO while the program had it.
    bool fifoUntouched() const {
        char byte = 0;
        return fifoReader < 0 || ::read(fifoReader, &byte, 1) <= 0;
    }
};

struct ProgramRun {
    int exitCode = -1; // -1: it crashed or did not end in time
    QByteArray err;
};

ProgramRun RunListingProgram(const QStringList& arguments) {
    QProcess program;
    program.start(QStringLiteral(CARTOLUX_LISTING_PROGRAM), arguments);
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    if (program.exitStatus() != QProcess::NormalExit)
        return {};
    return {program.exitCode(), program.readAllStandardError()};
}

QString DumpOf(const QString& path) {
    QByteArray first = test::ReadAll(path).left(512);
    first.append(512 - first.size(), '\0').replace('\0', '.');
    return QString::fromLatin1(first);
}

// What the action showed of the file while it ran.
struct Seen {
    bool dialogShown = false;
    QString caption;
    QString detail; // the size in Properties, the dump in ROM info
    ProgramRun run;
};

Seen Perform(Window& w, Hostile kind, Action act) {
    Seen seen;
    const auto read = [&](const char* field) {
        return [&seen, field](QDialog* dialog) {
            seen.caption = dialog->windowTitle();
            if (auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(field)))
                seen.detail = label->text();
            if (auto* dump = dialog->findChild<DumpBox*>(QString::fromLatin1(field)))
                seen.detail = dump->text();
        };
    };
    // Write and the cleaning act on the good ROM the dialog was opened on, changed under it.
    const auto change = [&](RomInfoDialog* form5) {
        if (act != Action::CleanAsked)
            w.makeHostile(kind);
        if (act == Action::Write) {
            test::RomInfoControls(form5).Text1()->setText(kNewTitle);
            test::RomInfoControls(form5).Command2()->click();
        } else {
            test::RomInfoControls(form5).Command3()->click();
        }
    };
    if (act == Action::CleanAsked)
        w.prompter.whileShown = [&w, kind] {
            if (w.prompter.shown.size() == 1)
                w.makeHostile(kind);
        };
    else if (act != Action::Write && act != Action::Clean)
        w.makeHostile(kind);

    switch (act) {
    case Action::Refresh:
        w.main->mnuViewItem(5);
        if (!test::WaitForRomList(*w.main))
            QTest::qFail("the load never ended", __FILE__, __LINE__);
        break;
    case Action::StaleLoad:
        w.main->LoadRomList();
        if (!test::WaitForRomList(*w.main))
            QTest::qFail("the load never ended", __FILE__, __LINE__);
        break;
    case Action::Properties:
        seen.dialogShown =
            w.open(QStringLiteral("mnuFileItem0"), QStringLiteral("Form4"), read("Size"));
        break;
    case Action::RomInfo:
        seen.dialogShown =
            w.open(QStringLiteral("mnuToolsItem0"), QStringLiteral("Form5"), read("Text3"));
        break;
    case Action::Write:
    case Action::Clean:
    case Action::CleanAsked:
        seen.dialogShown =
            w.open(QStringLiteral("mnuToolsItem0"), QStringLiteral("Form5"),
                   [&](QDialog* dialog) { change(static_cast<RomInfoDialog*>(dialog)); });
        break;
    case Action::SaveListing:
        w.saveListing();
        break;
    case Action::ListingProgram:
        seen.run = RunListingProgram({QStringLiteral("-o"), w.out, w.folder});
        break;
    }
    return seen;
}

// The question comes before any cleaning that passes the first checks; a message ends the rest.
QStringList ExpectedMessages(Action act, Outcome outcome, const QString& message) {
    QStringList messages;
    const bool cleaning = act == Action::Clean || act == Action::CleanAsked;
    if (cleaning && (outcome == Outcome::Done || act == Action::CleanAsked))
        messages << kQuestion;
    if (outcome == Outcome::Message && act != Action::ListingProgram)
        messages << message;
    return messages;
}

// A failure is an error, a refusal a warning.
void CompareMessages(const QList<test::ScriptedPrompter::Shown>& shown,
                     const QStringList& expected) {
    QStringList texts;
    for (const auto& box : shown) {
        texts << box.text;
        const bool error = box.text.startsWith(QLatin1String("Error"));
        QCOMPARE(box.title, error ? QStringLiteral("Error") : QStringLiteral("Warning"));
        QCOMPARE(box.style, error                   ? MessageStyle::Critical
                            : box.text == kQuestion ? MessageStyle::Question
                                                    : MessageStyle::Information);
    }
    QCOMPARE(texts, expected);
}

// The one entry meant to change: Write stored the new title, cleaning the clean block.
void CompareChangedRom(Window& w, Action act) {
    const QByteArray was = w.before.take(Bytes(w.name)).mid(kRegularFile.size());
    const QByteArray now = test::ReadAll(w.path);
    QCOMPARE(now.size(), was.size());
    if (act == Action::Write) {
        RomFile rom(Bytes(w.path).toStdString());
        const CartHeader header = ReadCartHeader(rom, HeaderView::RomInfo);
        QCOMPARE(QString::fromStdString(header.title), kNewTitle.leftJustified(kTitleLength));
    } else {
        QCOMPARE(now, CleanBlock() + was.mid(kCopierHeaderSize));
    }
    w.changed = true;
}

// A listing is written whole or not at all, and nothing else appears beside it.
void CompareListing(const Window& w, const QStringList& names, const QStringList& listed) {
    if (listed.isEmpty()) {
        QCOMPARE(EntriesOf(w.outFolder), QStringList());
        return;
    }
    QCOMPARE(EntriesOf(w.outFolder), QStringList{QStringLiteral("list.txt")});
    const QByteArray listing = test::ReadAll(w.out);
    QVERIFY(listing.contains("\r\nROMs: " + QByteArray::number(listed.size()) + "\r\n"));
    for (const QString& rom : names)
        QCOMPARE(listing.contains("\r\n" + Bytes(rom) + ' '), listed.contains(rom));
}

// Every other byte of the folder as it was, no entry more or less, the FIFO never written.
void CompareFolder(const Window& w) {
    Snapshot after = TakeSnapshot(w.folder);
    if (w.changed)
        after.remove(Bytes(w.name));
    QCOMPARE(after.keys(), w.before.keys());
    for (auto entry = w.before.cbegin(); entry != w.before.cend(); ++entry)
        QVERIFY2(after.value(entry.key()) == entry.value(), entry.key().constData());
    QVERIFY2(w.fifoUntouched(), "the FIFO was written");
}

} // namespace

class HostileFilesTest final : public QObject {
    Q_OBJECT

private slots:
    void endsClearlyAndChangesNothing_data();
    void endsClearlyAndChangesNothing();
};

void HostileFilesTest::endsClearlyAndChangesNothing_data() {
    QTest::addColumn<int>("hostile");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message"); // %1: the entry's full path

    struct Case {
        Hostile kind;
        const char* label;
        QString name;
    };
    const Case cases[] = {
        {Hostile::Empty, "0 bytes", QStringLiteral("empty.smc")},
        {Hostile::OneByte, "1 byte", QStringLiteral("one byte.sfc")},
        {Hostile::Bytes299, "299 bytes", QStringLiteral("short 299.swc")},
        {Hostile::Fifo, "FIFO", QStringLiteral("fifo.smc")},
        {Hostile::SymlinkLoop, "symlink loop", QStringLiteral("loop.smc")},
        {Hostile::DanglingSymlink, "dangling symlink", QStringLiteral("dangling.fig")},
        {Hostile::ProcessMemory, "link to /proc/self/mem", QStringLiteral("memory.078")},
        {Hostile::Folder, "folder", QStringLiteral("folder.smc")},
        {Hostile::LineBreakName, "line break in the name", QStringLiteral("line\nbreak.smc")},
    };
    const char* actions[] = {"F5",
                             "load over the old names",
                             "Properties",
                             "ROM info",
                             "Write",
                             "Clean Header",
                             "Clean Header, changed while asked",
                             "Save listing",
                             "cartolux-listing"};

    using enum Action;
    using enum Outcome;
    const auto add = [&](Hostile kind, Action action, Outcome outcome, const QString& message) {
        const Case& c = cases[int(kind)];
        QTest::addRow("%s: %s", c.label, actions[int(action)])
            << int(kind) << c.name << int(action) << int(outcome) << message;
    };
    const QString reading = QStringLiteral("Error when reading %1 Error code = ");
    const QString writing = QStringLiteral("Error when writing %1 Error code = ");
    // The dialog was filled from the good ROM that stood there before.
    const QString replaced = QStringLiteral("File '%1' was not changed: it was replaced, moved or "
                                            "changed in size since it was read");

    // Short files read as zeros past their end: a header of zeros behind a copier header.
    for (const Hostile kind : {Hostile::Empty, Hostile::OneByte, Hostile::Bytes299}) {
        add(kind, Refresh, Done, {});
        add(kind, StaleLoad, Done, {});
        add(kind, Properties, Done, {});
        add(kind, RomInfo, Done, {});
        add(kind, Write, Message, replaced);
        add(kind, Clean, Message, replaced);
        add(kind, CleanAsked, Message, replaced);
        add(kind, SaveListing, Done, {});
        add(kind, ListingProgram, Done, {});
    }

    // Entries that are no regular file: the file list leaves them out, and where the old names
    // still lead to them each reader and writer fails with the system's reason.
    // A writer that opens the entry finds another file than the one it read.
    struct NoFile {
        Hostile kind;
        QString reason; // of the read
        bool opens;     // for writing
    };
    for (const NoFile& entry :
         {NoFile{Hostile::Fifo, "29(Illegal seek)", true},
          NoFile{Hostile::SymlinkLoop, "40(Too many levels of symbolic links)", false},
          NoFile{Hostile::DanglingSymlink, "2(No such file or directory)", false},
          NoFile{Hostile::Folder, "21(Is a directory)", false}}) {
        const QString writeMessage = entry.opens ? replaced : writing + entry.reason;
        add(entry.kind, Refresh, LeftOut, {});
        add(entry.kind, StaleLoad, Message, reading + entry.reason);
        add(entry.kind, Properties, Silent, {});
        add(entry.kind, RomInfo, Silent, {});
        add(entry.kind, Write, Message, writeMessage);
        add(entry.kind, Clean, Message, writeMessage);
        add(entry.kind, CleanAsked, Message, writeMessage);
        add(entry.kind, SaveListing, Message, reading + entry.reason);
        add(entry.kind, ListingProgram, LeftOut, {});
    }

    // A regular file of 0 bytes by its status whose every read fails: listed, then unreadable.
    const QString io = QStringLiteral("5(Input/output error)");
    add(Hostile::ProcessMemory, Refresh, Message, reading + io);
    add(Hostile::ProcessMemory, StaleLoad, Message, reading + io);
    add(Hostile::ProcessMemory, Properties, Silent, {});
    add(Hostile::ProcessMemory, RomInfo, Silent, {});
    add(Hostile::ProcessMemory, Write, Message, replaced);
    add(Hostile::ProcessMemory, Clean, Message, replaced);
    add(Hostile::ProcessMemory, CleanAsked, Message, replaced);
    add(Hostile::ProcessMemory, SaveListing, Message, reading + io);
    add(Hostile::ProcessMemory, ListingProgram, Message,
        QStringLiteral("cartolux-listing: %1: Input/output error\n"));

    for (int action = int(Refresh); action <= int(ListingProgram); ++action)
        add(Hostile::LineBreakName, Action(action), Done, {});
}

void HostileFilesTest::endsClearlyAndChangesNothing() {
    QFETCH(int, hostile);
    QFETCH(QString, name);
    QFETCH(int, action);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    const auto kind = Hostile(hostile);
    const auto act = Action(action);
    const auto expected = Outcome(outcome);
    if (kind == Hostile::ProcessMemory && !ProcessMemoryFailsToRead())
        QSKIP("skipped: reading /proc/self/mem does not fail with EIO on this system, so there "
              "is no file here that cannot be read even by root");

    Window w(name);
    const QString countBefore = test::WindowDriver(*w.main).fileCount()->text();
    const Seen seen = Perform(w, kind, act);
    if (QTest::currentTestFailed())
        return;
    const QString text = message.arg(w.path);

    CompareMessages(w.prompter.shown, ExpectedMessages(act, expected, text));
    const QStringList allThree = {kFirst, name, kLast};
    const QStringList good = {kFirst, kLast};
    QStringList listed; // the names a complete listing holds
    switch (act) {
    case Action::Refresh:
    case Action::StaleLoad:
        if (expected == Outcome::Message) {
            // Stopped at the entry, the status from the load before.
            QCOMPARE(w.listedNames(), (QStringList{kFirst, name}));
            QCOMPARE(test::WindowDriver(*w.main).fileCount()->text(), countBefore);
        } else {
            const QStringList names = expected == Outcome::Done ? allThree : good;
            QCOMPARE(w.listedNames(), names);
            QCOMPARE(test::WindowDriver(*w.main).fileCount()->text(),
                     QStringLiteral("%1 File(s)").arg(names.size()));
        }
        QVERIFY(test::WindowDriver(*w.main).progressCaption()->isHidden());
        QVERIFY(test::WindowDriver(*w.main).progressBar()->isHidden());
        break;
    case Action::Properties:
        QCOMPARE(seen.dialogShown, expected == Outcome::Done);
        if (seen.dialogShown) {
            QCOMPARE(seen.caption, QStringLiteral("Properties [") + name + QLatin1Char(']'));
            QCOMPARE(seen.detail, QString::fromStdString(ByteCountText(QFileInfo(w.path).size())));
        }
        break;
    case Action::RomInfo:
        QCOMPARE(seen.dialogShown, expected == Outcome::Done);
        if (seen.dialogShown) {
            QCOMPARE(seen.caption, QStringLiteral("ROM info [") + name + QLatin1Char(']'));
            QCOMPARE(seen.detail, DumpOf(w.path));
        }
        break;
    case Action::Write:
    case Action::Clean:
    case Action::CleanAsked:
        QVERIFY(seen.dialogShown); // on the good ROM, before the change
        if (expected == Outcome::Done)
            CompareChangedRom(w, act);
        break;
    case Action::SaveListing:
        if (expected == Outcome::Done)
            listed = allThree;
        break;
    case Action::ListingProgram:
        QCOMPARE(seen.run.exitCode, expected == Outcome::Message ? 1 : 0);
        QCOMPARE(QString::fromUtf8(seen.run.err), expected == Outcome::Message ? text : QString());
        if (expected != Outcome::Message)
            listed = expected == Outcome::Done ? allThree : good;
        break;
    }
    if (QTest::currentTestFailed())
        return;
    CompareListing(w, allThree, listed);
    CompareFolder(w);
}

QTEST_MAIN(HostileFilesTest)
#include "HostileFilesTest.moc"
