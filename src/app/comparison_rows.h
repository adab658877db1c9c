// 用紙比較's rows as computed: the owner's request read once and kept, the
// layouts of all 260 rows, the run's figures on them, and the exact
// optimum of every sheet whose search the budget cut short, searched in
// the background or, for an output, at once.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "core/comparison.h"
#include "core/layout.h"

class QWidget;

namespace mironea {

class ExactSearch;

class ComparisonRows : public QObject {
  Q_OBJECT

 public:
  explicit ComparisonRows(QObject* parent);
  ~ComparisonRows() override;

  // The layouts of the request on every catalogue sheet and then on each
  // of the shop's sheets, as the print job prints them (打ち返し and
  // くわえ替え mirrored, without an optimum), kept with the request, and the
  // background searches started; no rows and the problem when a field
  // cannot be read. Each call is a new computation.
  std::optional<FieldProblem> Compute(const LayoutRequest& request,
                                      const GrainNeed& grain,
                                      std::vector<ShopSheet> shop_sheets,
                                      const PrintJob& print);
  // The run, the paper and the printing (read from their texts, and the
  // print job) set on every row; what the line below the table says of
  // texts that did not read (empty when all did).
  QString SetRun(const RunPaperTexts& texts, bool use_optimum,
                 const PrintJob& print);
  // Searches now, with a progress dialog over parent past half a second,
  // the exact optimum of those of the rows' sheets still searched; false
  // when the wait was cancelled.
  bool Finish(QWidget* parent, const std::vector<ComparisonRow>& rows);
  // Stops the background search.
  void Stop();

  // All 260 rows in catalogue order, or none; one by its catalogue order.
  const std::vector<ComparisonRow>& all() const { return rows_; }
  const ComparisonRow& at(int order) const { return rows_.at(order); }
  const LayoutRequest& request() const { return request_; }
  const std::vector<ShopSheet>& shop_sheets() const { return shop_sheets_; }
  const GrainNeed& grain() const { return grain_; }
  int computed() const { return computed_; }
  // Sheets whose exact optimum is still searched in the background.
  int pending() const;
  // Whether a run of copies is given and reads.
  bool run_given() const { return run_figures_ && run_.given(); }

 signals:
  // A sheet's exact optimum arrived: its two rows, with their run figures.
  void RowsChanged(const std::vector<ComparisonRow>& rows);

 private:
  // The run's figures of some rows, as SetRun last set them for all.
  void SetFigures(std::vector<ComparisonRow>& rows) const;
  void TakeExactOptimum(int sheet,
                        std::shared_ptr<const OptimumLayout> optimum);

  ExactSearch* search_;
  LayoutRequest request_;
  GrainNeed grain_;
  std::vector<ShopSheet> shop_sheets_;
  int computed_ = 0;
  std::vector<ComparisonRow> rows_;
  RunInput run_;
  PaperInput paper_;
  bool run_figures_ = false;
  PrintJob print_;
  bool use_optimum_ = true;
};

}  // namespace mironea
