/*
 * Loads Qt's own "qtbase" translation for a locale, such as qtbase_de for German, and installs it
 * in the application.
 */
#include "widgets/ToolkitTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace cartolux {

bool LoadToolkitTranslations(QCoreApplication* application, const QLocale& locale) {
    // The application owns it, as installTranslator does not take ownership and the translator
    // must outlive this call.
    auto* translator = new QTranslator(application);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace cartolux
