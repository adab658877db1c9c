// What the tests of the saves share: answering the save dialog and the
// boxes an action opens, and a lowered file-size limit.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

namespace save_test {

// What the modal windows opened by an action showed: the save dialog's
// proposal and the last error box. The save dialog is answered with
// save_as (or cancelled when it is empty); a question whether to replace a
// file is answered yes; error boxes are closed with OK.
struct Modals {
  QString save_as;
  // Seen.
  bool dialog_seen = false;
  QString proposed;  // the file the dialog proposed, with its folder
  bool error_seen = false;
  QString error_title;
  QString error_text;
  QMessageBox::Icon error_icon = QMessageBox::NoIcon;
};

inline void Answer(Modals& m, const std::function<void()>& action) {
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      // What it proposed when it opened, before the name is typed.
      if (!m.dialog_seen) m.proposed = dialog->selectedFiles().value(0);
      m.dialog_seen = true;
      if (m.save_as.isEmpty()) {
        dialog->reject();
      } else {
        // Typed into the name field, as a user would.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(m.save_as);
        // Queued, so that the question whether to replace a file, which
        // accepting may ask, is answered by the next tick.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
      }
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
        QTest::mouseClick(yes, Qt::LeftButton);
        return;
      }
      m.error_seen = true;
      m.error_title = box->windowTitle();
      m.error_text = box->text();
      m.error_icon = box->icon();
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    }
  });
  timer.start();
  action();
  timer.stop();
}

#ifndef _WIN32  // file-size limits are POSIX
// Lowers the largest file this process may write, for one scope. Writes
// beyond it fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lower = old_;
    lower.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};
#endif

}  // namespace save_test
