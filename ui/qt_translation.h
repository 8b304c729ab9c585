#pragma once

#include <QLocale>
#include <QTranslator>

namespace ui {

// Qt's own texts (a field's right-click menu, a standard button) in the user's language, where
// Qt's translations for it are installed. The program's own texts are never translated.
class QtTranslation {
public:
    explicit QtTranslation(const QLocale& locale = QLocale());
    ~QtTranslation();
    QtTranslation(const QtTranslation&) = delete;
    QtTranslation& operator=(const QtTranslation&) = delete;

    bool Loaded() const { return loaded_; }

private:
    QTranslator translator_;
    bool loaded_ = false;
};

}  // namespace ui
