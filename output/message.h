#pragma once

#include <string>

namespace output {

enum class MessageButtons { Ok };
enum class MessageIcon { None, Error };

// A message box for the generator window to show, with one OK button.
struct Message {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    friend bool operator==(const Message&, const Message&) = default;
};

}  // namespace output
