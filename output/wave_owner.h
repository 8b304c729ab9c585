#pragma once

#include <string>

namespace output {

enum class MessageButtons { Ok };
enum class MessageIcon { None, Error };

// The window that owns the wave output's messages, bears its caption and shows its tables.
class WaveOwner {
public:
    virtual ~WaveOwner() = default;

    // Modal; returns when the user has answered.
    virtual void ShowMessage(const std::string& text, const std::string& caption, MessageButtons buttons,
                             MessageIcon icon) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    // The tables now hold the settings' waves, whether or not the device then opens.
    virtual void TablesRebuilt() = 0;
    // Redraws the channel 1, channel 2 and sum scopes at once, in that order.
    virtual void DrawScopesNow() = 0;
};

}  // namespace output
