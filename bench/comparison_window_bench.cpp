// Speed of 用紙比較 as a user meets it, under Qt's offscreen platform, each
// beside its floor: a bare QTableView over the same cell texts.
//   Ctrl+T to the first frame with rows (the window painted whole);
//   one key typed in the main window to the table painted again;
//   Ctrl+T to every row exact (the label's background searches done).
// Times are wall-clock times of the whole step, the background thread
// included, each measured with a QElapsedTimer.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <array>
#include <memory>
#include <vector>

#include "comparison_window.h"
#include "main_window.h"

namespace mironea {
namespace {

// One application for every benchmark, in a folder of its own (the
// program keeps data and mironea.ini in its working folder).
QApplication& App() {
  static QTemporaryDir dir;
  static int argc = 1;
  static char name[] = "comparison_window_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QDir::setCurrent(dir.path());
    return new QApplication(argc, argv);
  }();
  return *app;
}

// The main window with a product typed, and its 用紙比較.
struct Program {
  explicit Program(const char* height, const char* width) {
    App();
    window = std::make_unique<MainWindow>();
    window->show();
    Field("product_height")->setText(height);
    Field("product_width")->setText(width);
    QApplication::processEvents();
  }
  QLineEdit* Field(const char* name) const {
    return window->findChild<QLineEdit*>(name);
  }
  void CtrlT() const {
    window->findChild<QAction*>("comparison_action")->trigger();
  }
  ComparisonWindow* comparison() const { return window->comparison_window(); }
  QTableView* table() const {
    return comparison()->findChild<QTableView*>("comparison_table");
  }
  void Close() const {
    comparison()->hide();
    QApplication::processEvents();
  }
  std::unique_ptr<MainWindow> window;
};

// The floor's model: the texts, nothing else.
class TextModel : public QAbstractTableModel {
 public:
  void Set(std::vector<std::array<QString, kColumnCount>> cells) {
    beginResetModel();
    cells_ = std::move(cells);
    endResetModel();
  }
  int rowCount(const QModelIndex&) const override {
    return static_cast<int>(cells_.size());
  }
  int columnCount(const QModelIndex&) const override { return kColumnCount; }
  QVariant data(const QModelIndex& i, int role) const override {
    if (role != Qt::DisplayRole) return {};
    return cells_[i.row()][i.column()];
  }

 private:
  std::vector<std::array<QString, kColumnCount>> cells_;
};

// The cells 用紙比較 shows for a product.
std::vector<std::array<QString, kColumnCount>> ShownCells(const char* height,
                                                          const char* width) {
  Program p(height, width);
  p.CtrlT();
  std::vector<std::array<QString, kColumnCount>> cells;
  for (size_t r = 0; r < p.comparison()->shown_rows().size(); ++r) {
    std::array<QString, kColumnCount> row;
    for (int c = 0; c < kColumnCount; ++c) {
      row[c] = p.comparison()->CellText(static_cast<int>(r), c);
    }
    cells.push_back(std::move(row));
  }
  p.Close();
  return cells;
}

// Times one step by the wall clock, for the benchmark's manual time.
template <typename Step>
void Timed(benchmark::State& state, Step step) {
  QElapsedTimer timer;
  timer.start();
  step();
  state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
}

void BM_OpenComparison(benchmark::State& state, const char* height,
                       const char* width) {
  Program p(height, width);
  for (auto _ : state) {
    Timed(state, [&] {
      p.CtrlT();
      benchmark::DoNotOptimize(p.comparison()->grab());
    });
    p.Close();
  }
}

void BM_OpenComparisonFloor(benchmark::State& state, const char* height,
                            const char* width) {
  const auto cells = ShownCells(height, width);
  for (auto _ : state) {
    // Made within the time, taken down after it, as the window is hidden.
    TextModel model;
    QTableView view;
    Timed(state, [&] {
      view.setModel(&model);
      model.Set(cells);
      view.resize(1100, 560);
      view.show();
      benchmark::DoNotOptimize(view.grab());
    });
  }
}

// A digit typed at the end of the width, then taken back: every key lays
// the product out again on every sheet.
void BM_KeyInMainWindow(benchmark::State& state, const char* height,
                        const char* width) {
  Program p(height, width);
  p.CtrlT();
  QLineEdit* field = p.Field("product_width");
  bool typed = false;
  for (auto _ : state) {
    Timed(state, [&] {
      QTest::keyClick(field, typed ? Qt::Key_Backspace : Qt::Key_1);
      benchmark::DoNotOptimize(p.table()->grab());
    });
    typed = !typed;
  }
  p.Close();
}

void BM_KeyInMainWindowFloor(benchmark::State& state, const char* height,
                             const char* width) {
  const auto cells = ShownCells(height, width);
  const std::string wider = std::string(width) + "1";
  const auto other = ShownCells(height, wider.c_str());
  TextModel model;
  QTableView view;
  view.setModel(&model);
  model.Set(cells);
  view.resize(1100, 300);
  view.show();
  bool typed = false;
  for (auto _ : state) {
    Timed(state, [&] {
      model.Set(typed ? cells : other);
      benchmark::DoNotOptimize(view.grab());
    });
    typed = !typed;
  }
}

// Ctrl+T until no exact search is left: every row exact.
void BM_EveryRowExact(benchmark::State& state, const char* height,
                      const char* width) {
  Program p(height, width);
  for (auto _ : state) {
    Timed(state, [&] {
      p.CtrlT();
      // The window's thread waits for the answers without spinning.
      while (p.comparison()->pending_searches() > 0) {
        QEventLoop wait;
        QTimer::singleShot(1, &wait, &QEventLoop::quit);
        wait.exec();
      }
    });
    p.Close();
  }
}

// The card (天地 55 × 左右 91) and the 15 × 10 mm label.
#define MIRONEA_WINDOW_BENCH(fn)           \
  BENCHMARK_CAPTURE(fn, Card, "55", "91")  \
      ->UseManualTime()                    \
      ->Unit(benchmark::kMillisecond);     \
  BENCHMARK_CAPTURE(fn, Label, "10", "15") \
      ->UseManualTime()                    \
      ->Unit(benchmark::kMillisecond)
MIRONEA_WINDOW_BENCH(BM_OpenComparison);
MIRONEA_WINDOW_BENCH(BM_OpenComparisonFloor);
MIRONEA_WINDOW_BENCH(BM_KeyInMainWindow);
MIRONEA_WINDOW_BENCH(BM_KeyInMainWindowFloor);
BENCHMARK_CAPTURE(BM_EveryRowExact, Label, "10", "15")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mironea
