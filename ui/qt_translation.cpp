/*
 * Keeps Qt's own translation for a locale installed while the object lives.
 */
#include "ui/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace ui {

QtTranslation::QtTranslation(const QLocale& locale) {
    // If no translation loads, nothing is installed and the destructor removes nothing.
    loaded_ = translator_.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
              QCoreApplication::installTranslator(&translator_);
}

QtTranslation::~QtTranslation() {
    if (loaded_) QCoreApplication::removeTranslator(&translator_);
}

}  // namespace ui
