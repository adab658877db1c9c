// The application object: error display and the guard every handler runs in.
#pragma once

#include <QString>
#include <functional>
#include <string_view>

namespace mironea {

// The caption of the error box: the program file's name without extension.
QString ApplicationTitle();

// The text the error box shows: the message with a full stop added when
// its last character sorts after ".".
QString ErrorBoxText(std::string_view message);

// Shows a modal message box with a stop icon and an OK button.
void ShowError(std::string_view message);

// Runs a handler; an error escaping it is shown in the error box and the
// program carries on. Nothing unwinds into Qt's event loop.
void Guarded(const std::function<void()>& handler);

}  // namespace mironea
