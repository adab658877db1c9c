// mironea.ini, written as 用紙比較's inputs change.
#include "preferences_keeper.h"

#include <filesystem>

#include "platform/application.h"

namespace mironea {

PreferencesKeeper::PreferencesKeeper(QObject* parent, QString file,
                                     std::function<ComparisonPreferences()> now)
    : QObject(parent), file_(std::move(file)), now_(std::move(now)) {
  // A missing or damaged file means the defaults, silently.
  if (!file_.isEmpty()) {
    kept_ = LoadPreferences(std::filesystem::path(file_.toStdU16String()));
  }
  timer_.setSingleShot(true);
  timer_.setInterval(400);
  ConnectGuarded(&timer_, &QTimer::timeout, this, [this] { Now(); });
}

void PreferencesKeeper::Soon() {
  if (!file_.isEmpty()) timer_.start();
}

void PreferencesKeeper::Now() {
  timer_.stop();
  if (file_.isEmpty()) return;
  const std::filesystem::path file(file_.toStdU16String());
  // Texts on their way to a number ("1,00") are kept as they will read:
  // ReadPreferences drops them, so they are not written.
  const ComparisonPreferences written =
      ReadPreferences(PreferencesText(now_()));
  if (written == kept_ && std::filesystem::exists(file)) return;
  const std::optional<SaveFailure> failure = SavePreferences(written, file);
  if (!failure) {
    kept_ = written;
    return;
  }
  if (failure_shown_) return;
  failure_shown_ = true;
  ShowError("「" + file_.toStdString() +
            "」に用紙比較の入力を保存できませんでした（" +
            SaveStepText(failure->step) + ": " + failure->reason +
            "）。この後も保存できないときは、次回の起動で既定の値に戻ります");
}

}  // namespace mironea
