/*
 * Joins a compile-time path to the running program's folder and folds any ".." as text, without
 * following links.
 */
#include "app/data_folder.h"

#include <QCoreApplication>
#include <QFile>

namespace app {

std::filesystem::path InstalledDataFolder() {
    const std::filesystem::path programFolder =
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    return (programFolder / TONEGEN_DATA_FROM_PROGRAM).lexically_normal();
}

}  // namespace app
