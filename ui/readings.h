#pragma once

#include <QString>

namespace ui {

// The English words the program shows, as a screen reader should say them: each followed by
// its Japanese reading, since a Japanese voice spells or anglicises them otherwise.
inline QString MenuReading() { return QStringLiteral("MENU（メニュー）"); }
inline QString ModeReading() { return QStringLiteral("MODE（モード）"); }
inline QString TestReading() { return QStringLiteral("TEST（テスト）"); }
inline QString MonoralReading() { return QStringLiteral("MONORAL（モノラル）"); }
inline QString StereoReading() { return QStringLiteral("STEREO（ステレオ）"); }

}  // namespace ui
