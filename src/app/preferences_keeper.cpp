// mironea.ini, written as 用紙比較's inputs change.
#include "preferences_keeper.h"

#include <exception>
#include <system_error>

#include "platform/application.h"

namespace mironea {

PreferencesKeeper::PreferencesKeeper(QObject* parent, QString file,
                                     std::function<ComparisonPreferences()> now)
    : QObject(parent), file_(std::move(file)), now_(std::move(now)) {
  timer_.setSingleShot(true);
  timer_.setInterval(400);
  ConnectGuarded(&timer_, &QTimer::timeout, this, [this] { Now(); });
  if (file_.isEmpty()) return;
  path_ = std::filesystem::path(file_.toStdU16String());
  // What a write cut short left beside it (a copy writing it now keeps its
  // own), as the main window tidies up beside data.
  RemoveSaveLeftovers(path_);
  // A missing or damaged file means the defaults, silently. One that is
  // there but cannot be read may hold what the user typed: it is said once
  // the program runs, and not replaced with the defaults.
  unread_ = LoadPreferences(kept_, path_);
  if (unread_) {
    QMetaObject::invokeMethod(
        this,
        [this] {
          ShowError("「" + file_.toStdString() +
                    "」から用紙比較の入力を読み込めませんでした（" + *unread_ +
                    "）。既定の値で続け、このファイルには次回の起動まで"
                    "書き込みません");
        },
        Qt::QueuedConnection);
  }
}

void PreferencesKeeper::Soon() {
  if (!file_.isEmpty() && !unread_) timer_.start();
}

void PreferencesKeeper::Now() {
  timer_.stop();
  if (file_.isEmpty() || unread_) return;
  // Called when 用紙比較 hides and when it is deleted: nothing may leave.
  std::optional<SaveFailure> failure;
  try {
    // Texts on their way to a number ("1,00") are kept as they will read:
    // ReadPreferences drops them, so they are not written.
    const ComparisonPreferences written =
        ReadPreferences(PreferencesText(now_()));
    if (written == kept_) {
      // Written again only when the file is gone. A path that can no
      // longer be examined (a link in a loop, a folder closed to this user)
      // has nothing new to take.
      std::error_code error;
      const std::filesystem::file_status status =
          std::filesystem::status(path_, error);
      if (status.type() != std::filesystem::file_type::not_found) return;
    }
    failure = SavePreferences(written, path_);
    if (!failure) {
      kept_ = written;
      return;
    }
  } catch (const std::exception& e) {
    failure = SaveFailure{SaveStep::kWrite, e.what()};
  }
  if (failure_shown_) return;
  failure_shown_ = true;
  ShowError("「" + file_.toStdString() +
            "」に用紙比較の入力を保存できませんでした（" +
            SaveStepText(failure->step) + ": " + failure->reason +
            "）。この後も保存できないときは、次回の起動で既定の値に戻ります");
}

}  // namespace mironea
