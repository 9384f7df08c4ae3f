/*
 * Checks where the configuration directory and the settings file are placed for given values of
 * XDG_CONFIG_HOME and HOME. Each test swaps the process's real environment through scoped guards,
 * calls the function under test while they live, and gets the old values back when they go out of
 * scope. The table-driven test covers both variables, and the others cover a missing HOME and a
 * change between two calls.
 */
#include "common/ConfigDirectory.h"

#include <QTest>
#include <pwd.h>
#include <unistd.h>

namespace {

// Sets or (for a null value) removes one environment variable for the life of the object.
class ScopedEnvironment {
public:
    // The old state is read in the initialisers, before the body changes the variable. hadValue_
    // is kept apart from oldValue_ because qgetenv gives an empty array both for an unset variable
    // and for one set to nothing.
    ScopedEnvironment(const char* name, const char* value)
        : name_(name)
        , hadValue_(qEnvironmentVariableIsSet(name))
        , oldValue_(qgetenv(name)) {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedEnvironment() {
        if (hadValue_)
            qputenv(name_, oldValue_);
        else
            qunsetenv(name_);
    }
    // A copy would restore the variable a second time, perhaps over a newer value.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass string
    // literals.
    const char* name_;
    bool hadValue_;
    QByteArray oldValue_;
};

QString PasswdHome() {
    const passwd* entry = getpwuid(getuid());
    return entry ? QString::fromLocal8Bit(entry->pw_dir) : QString();
}

} // namespace

class ConfigDirectoryTest : public QObject {
    Q_OBJECT

private slots:
    void configDirectory_data() {
        QTest::addColumn<QByteArray>("xdgConfigHome"); // null: unset
        QTest::addColumn<QByteArray>("home");          // null: unset
        QTest::addColumn<QString>("expected");
        QTest::newRow("XDG set") << QByteArray("/xdg/config") << QByteArray("/home/u")
                                 << "/xdg/config/cartolux/";
        QTest::newRow("XDG with slash")
            << QByteArray("/xdg/config/") << QByteArray("/home/u") << "/xdg/config/cartolux/";
        QTest::newRow("XDG relative is ignored")
            << QByteArray("config") << QByteArray("/home/u") << "/home/u/.config/cartolux/";
        // QByteArray("") is empty but not null, so the variable is set to nothing here, while the
        // QByteArray() of the next row removes it.
        QTest::newRow("XDG empty is ignored")
            << QByteArray("") << QByteArray("/home/u") << "/home/u/.config/cartolux/";
        QTest::newRow("XDG unset")
            << QByteArray() << QByteArray("/home/u") << "/home/u/.config/cartolux/";
        QTest::newRow("home with slash")
            << QByteArray() << QByteArray("/home/u/") << "/home/u/.config/cartolux/";
    }
    void configDirectory() {
        QFETCH(QByteArray, xdgConfigHome);
        QFETCH(QByteArray, home);
        QFETCH(QString, expected);
        const ScopedEnvironment xdg("XDG_CONFIG_HOME",
                                    xdgConfigHome.isNull() ? nullptr : xdgConfigHome.constData());
        const ScopedEnvironment homeVariable("HOME", home.isNull() ? nullptr : home.constData());
        QCOMPARE(QString::fromStdString(cartolux::ConfigDirectory()), expected);
    }

    void withoutHomeTheAccountsHomeIsUsed() {
        const QString home = PasswdHome();
        if (home.isEmpty())
            QSKIP("this account has no passwd entry with a home");
        const ScopedEnvironment xdg("XDG_CONFIG_HOME", nullptr);
        const ScopedEnvironment homeVariable("HOME", nullptr);
        const QString expected =
            home.endsWith('/') ? home + ".config/cartolux/" : home + "/.config/cartolux/";
        QCOMPARE(QString::fromStdString(cartolux::ConfigDirectory()), expected);
    }

    // The first guard ends with its block, so the second call must follow the new value; a path
    // remembered from the first call would fail here.
    void settingsFileFollowsTheEnvironment() {
        {
            const ScopedEnvironment xdg("XDG_CONFIG_HOME", "/first");
            QCOMPARE(QString::fromStdString(cartolux::SettingsFile()),
                     QStringLiteral("/first/cartolux/Cartlx.ini"));
        }
        const ScopedEnvironment xdg("XDG_CONFIG_HOME", "/second");
        QCOMPARE(QString::fromStdString(cartolux::SettingsFile()),
                 QStringLiteral("/second/cartolux/Cartlx.ini"));
    }
};

QTEST_GUILESS_MAIN(ConfigDirectoryTest)
#include "ConfigDirectoryTest.moc"
