// The background search of 用紙比較 and the wait for one search.
#include "exact_search.h"

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QProgressDialog>
#include <QTimer>

namespace mironea {

ExactSearch::ExactSearch(QObject* parent) : QObject(parent) {}

ExactSearch::~ExactSearch() { Stop(); }

void ExactSearch::Start(const LayoutRequest& request, const GrainNeed& grain,
                        std::vector<int> sheets) {
  Stop();
  pending_ = static_cast<int>(sheets.size());
  for (const int sheet : sheets) waiting_[sheet] = true;
  if (sheets.empty()) return;
  flags_ = std::make_shared<Flags>();
  thread_ = std::thread([this, request, grain, sheets = std::move(sheets),
                         flags = flags_, generation = generation_] {
    for (const int sheet : sheets) {
      if (flags->stop.load()) return;
      if (flags->answered[sheet].load()) continue;
      std::shared_ptr<const OptimumLayout> optimum;
      try {
        optimum =
            SheetOptimum(request.fields, sheet, request.adjust, grain,
                         {.budget = kNoOptimumBudget, .cancel = &flags->stop});
      } catch (const std::exception&) {
        return;  // the comparison read these fields; nothing to search
      }
      if (!optimum || flags->stop.load()) return;
      // Handed to the window's thread; dropped with this object.
      QMetaObject::invokeMethod(
          this,
          [this, generation, sheet, optimum] {
            if (generation != generation_ || !waiting_[sheet]) return;
            waiting_[sheet] = false;
            --pending_;
            emit Found(generation, sheet, optimum);
          },
          Qt::QueuedConnection);
    }
  });
}

void ExactSearch::Stop() {
  if (flags_) flags_->stop.store(true);
  if (thread_.joinable()) thread_.join();
  flags_.reset();
  // Answers already on their way belong to the generation that ends here.
  ++generation_;
  pending_ = 0;
  waiting_.fill(false);
}

void ExactSearch::Answered(int sheet) {
  if (sheet < 0 || sheet >= kSheetCount || !waiting_[sheet]) return;
  waiting_[sheet] = false;
  --pending_;
  if (flags_) flags_->answered[sheet].store(true);
}

bool RunWithProgress(
    QWidget* parent, const QString& what,
    const std::function<void(const std::atomic<bool>*)>& work) {
  std::atomic<bool> cancel{false};
  std::atomic<bool> done{false};
  std::exception_ptr error;
  QEventLoop loop;
  std::thread worker([&] {
    try {
      work(&cancel);
    } catch (...) {
      error = std::current_exception();
    }
    done.store(true);
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  // Most searches end well within the half second: no dialog at all, and
  // no input taken meanwhile, so that nothing changes what is waited for.
  QTimer::singleShot(500, &loop, &QEventLoop::quit);
  if (!done.load()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!done.load()) {
    QProgressDialog progress(what, QStringLiteral("中止"), 0, 0, parent);
    progress.setObjectName("search_progress");
    progress.setWindowTitle(QStringLiteral("最適面付"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    QObject::connect(&progress, &QProgressDialog::canceled, &progress,
                     [&] { cancel.store(true); });
    progress.show();
    while (!done.load()) loop.exec();
  }
  worker.join();
  if (error) std::rethrow_exception(error);
  return !cancel.load();
}

}  // namespace mironea
