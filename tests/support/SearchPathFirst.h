#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

namespace cartolux::test {

// Puts a folder in front of the search path for one test.
class SearchPathFirst {
public:
    explicit SearchPathFirst(const QString& folder)
        : saved_(qgetenv("PATH")) {
        qputenv("PATH", QFile::encodeName(folder) + ':' + saved_);
    }
    ~SearchPathFirst() { qputenv("PATH", saved_); }
    SearchPathFirst(const SearchPathFirst&) = delete;
    SearchPathFirst& operator=(const SearchPathFirst&) = delete;

private:
    QByteArray saved_;
};

} // namespace cartolux::test
