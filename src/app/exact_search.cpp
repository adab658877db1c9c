// The background search of 用紙比較 and the wait for one search.
#include "exact_search.h"

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <algorithm>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace mironea {

namespace {

// The searches give way to the window: on Windows the thread's priority
// does it; on Linux, where it does nothing for ordinary threads, a nice
// value of the thread's own.
void LowerThisThreadsPriority() {
#ifdef __linux__
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
}

}  // namespace

ExactSearch::ExactSearch(QObject* parent) : QObject(parent) {}

ExactSearch::~ExactSearch() { Stop(); }

void ExactSearch::Start(SheetSearch search, int sheet_count,
                        std::vector<int> sheets) {
  Stop();
  pending_ = static_cast<int>(sheets.size());
  waiting_.assign(sheet_count, false);
  for (const int sheet : sheets) waiting_[sheet] = true;
  if (sheets.empty()) return;
  flags_ = std::make_shared<Flags>(sheet_count);
  // As many searches at once as the program may use cores, each taking
  // the next sheet not yet taken, at a low priority: the window answers
  // first, the searches take what time it leaves.
  const size_t count = std::min<size_t>(
      {static_cast<size_t>(std::max(1, QThread::idealThreadCount())),
       sheets.size(), 4});
  auto shared = std::make_shared<const std::vector<int>>(std::move(sheets));
  for (size_t t = 0; t < count; ++t) {
    QThread* thread =
        QThread::create([this, search, sheets = shared, flags = flags_,
                         generation = generation_] {
          LowerThisThreadsPriority();
          for (size_t i; (i = flags->next.fetch_add(1)) < sheets->size();) {
            const int sheet = (*sheets)[i];
            if (flags->stop.load()) return;
            if (flags->answered[sheet].load()) continue;
            std::shared_ptr<const OptimumLayout> optimum;
            try {
              optimum = search(sheet, &flags->stop);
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
    thread->start(QThread::LowestPriority);
    threads_.push_back(thread);
  }
}

void ExactSearch::Stop() {
  if (flags_) flags_->stop.store(true);
  for (QThread* t : threads_) {
    t->wait();
    delete t;
  }
  threads_.clear();
  flags_.reset();
  // Answers already on their way belong to the generation that ends here.
  ++generation_;
  pending_ = 0;
  waiting_.clear();
}

void ExactSearch::Answered(int sheet) {
  if (sheet < 0 || sheet >= static_cast<int>(waiting_.size()) ||
      !waiting_[sheet]) {
    return;
  }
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
