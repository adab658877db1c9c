// 用紙比較's inputs kept in mironea.ini: read at the start, written whole
// soon after changes (many in a row write once) and when asked; a file
// that cannot be written is said once. A file that is there but cannot be
// read is said once, once the program runs, and never written in that run.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/preferences.h"

namespace mironea {

class PreferencesKeeper : public QObject {
 public:
  // The file (none keeps nothing) and what to keep when it is written.
  PreferencesKeeper(QObject* parent, QString file,
                    std::function<ComparisonPreferences()> now);

  // What the file held at the start, then what was last written.
  const ComparisonPreferences& kept() const { return kept_; }
  // Writes soon, or now; now writes nothing when the file holds it
  // already.
  void Soon();
  void Now();
  // Whether a write is still to come.
  bool waiting() const { return timer_.isActive(); }
  // No box for a failure from here on (the program is ending).
  void Quietly() { failure_shown_ = true; }

 private:
  QString file_;
  std::filesystem::path path_;
  std::function<ComparisonPreferences()> now_;
  ComparisonPreferences kept_;
  QTimer timer_;
  bool failure_shown_ = false;
  // Why the file could not be read at the start: it is then left alone.
  std::optional<std::string> unread_;
};

}  // namespace mironea
