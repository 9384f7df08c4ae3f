#pragma once

class QCoreApplication;
class QLocale;

namespace cartolux {

// Puts the toolkit's own texts (the buttons and captions of the standard dialogs) into the
// locale's language, where the system has a translation for it; false where it has none.
bool LoadToolkitTranslations(QCoreApplication* application, const QLocale& locale);

} // namespace cartolux
