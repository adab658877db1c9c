// The application object: error display and the guard every handler runs in.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace mironea {

// Loads Qt's own Japanese texts, which the program carries, for the
// toolkit's dialogs and menus. Returns false when they cannot be loaded.
bool InstallJapaneseTexts();

// While alive, the toolkit looks for no plugin it has not loaded yet: its
// plugin folder is left out of the library paths until the end or
// Restore(), whichever comes first. A window built meanwhile loads no image
// format plugin: to read its own PNG pictures (a group box's frame, the
// menu bar's extension arrow), which it reads itself, the toolkit would
// first load every image format plugin there is to ask each whether it
// reads them. The application's style, which may come from a plugin, is
// made before. Nested ones restore the paths at the end of the last.
class PluginsSetAside {
 public:
  PluginsSetAside();
  ~PluginsSetAside();
  PluginsSetAside(const PluginsSetAside&) = delete;
  PluginsSetAside& operator=(const PluginsSetAside&) = delete;

  void Restore();

 private:
  bool restored_ = false;
};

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

// Connects a signal to a handler that runs guarded. The handler is a
// member function of context, or a callable taking the signal's arguments
// or none of them.
template <typename Sender, typename Signal, typename Context, typename Handler>
QMetaObject::Connection ConnectGuarded(const Sender* sender, Signal signal,
                                       Context* context, Handler handler) {
  return QObject::connect(
      sender, signal, context,
      [context, handler = std::move(handler)](auto&&... args) {
        Guarded([&] {
          if constexpr (std::is_member_function_pointer_v<Handler>) {
            (context->*handler)();
          } else if constexpr (std::is_invocable_v<const Handler&,
                                                   decltype(args)...>) {
            handler(args...);
          } else {
            handler();
          }
        });
      });
}

}  // namespace mironea
