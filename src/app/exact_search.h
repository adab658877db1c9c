// The exact 最適面付 of 用紙比較's sheets, searched in the background where
// the comparison's budget cut a search short, and searched at once for an
// output that must carry it.
#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/catalogue.h"
#include "core/comparison.h"
#include "core/layout.h"
#include "core/optimum.h"

class QThread;
class QWidget;

namespace mironea {

class ExactSearch : public QObject {
  Q_OBJECT

 public:
  explicit ExactSearch(QObject* parent);
  ~ExactSearch() override;

  // How one sheet's exact optimum is searched, on another thread;
  // nothing when the fields do not read.
  using SheetSearch = std::function<std::shared_ptr<const OptimumLayout>(
      int sheet, const std::atomic<bool>* cancel)>;

  // Stops any search under way and searches the sheets given (each below
  // sheet_count), in their order, as many at once as the program may use
  // cores (up to four), at a low priority, each answer announced as it
  // comes. A new generation begins: answers of the earlier ones are
  // dropped.
  void Start(SheetSearch search, int sheet_count, std::vector<int> sheets);
  // Stops the search and waits for it; answers on their way are dropped.
  void Stop();
  // A sheet answered elsewhere: the search passes it by and counts it done.
  void Answered(int sheet);

  // Sheets of this generation not answered yet.
  int pending() const { return pending_; }
  int generation() const { return generation_; }

 signals:
  // A sheet's exact optimum, on the window's thread.
  void Found(int generation, int sheet,
             std::shared_ptr<const OptimumLayout> optimum);

 private:
  struct Flags {
    explicit Flags(int sheet_count)
        : answered(new std::atomic<bool>[sheet_count] {}) {}
    std::atomic<bool> stop{false};
    std::atomic<size_t> next{0};  // the next of the sheets to take
    std::unique_ptr<std::atomic<bool>[]> answered;
  };
  std::shared_ptr<Flags> flags_;
  std::vector<QThread*> threads_;
  std::vector<bool> waiting_;  // this generation's sheets
  int generation_ = 0;
  int pending_ = 0;
};

// Runs work on another thread while the window waits, its events still
// handled; past half a second a progress dialog over parent says what it
// waits for and offers 中止, which sets the flag work is handed. Whether
// work ran to its end, uncancelled.
bool RunWithProgress(QWidget* parent, const QString& what,
                     const std::function<void(const std::atomic<bool>*)>& work);

}  // namespace mironea
