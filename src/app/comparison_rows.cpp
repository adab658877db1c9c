// The rows of 用紙比較 and their exact optimum.
#include "comparison_rows.h"

#include <set>

#include "core/errors.h"
#include "core/estimate.h"
#include "exact_search.h"
#include "platform/application.h"

namespace mironea {

ComparisonRows::ComparisonRows(QObject* parent)
    : QObject(parent), search_(new ExactSearch(this)) {
  connect(search_, &ExactSearch::Found, this,
          [this](int, int sheet, std::shared_ptr<const OptimumLayout> optimum) {
            TakeExactOptimum(sheet, std::move(optimum));
          });
}

ComparisonRows::~ComparisonRows() { search_->Stop(); }

void ComparisonRows::Stop() { search_->Stop(); }

int ComparisonRows::pending() const { return search_->pending(); }

namespace {

// The exact search of one sheet of a computation's: a catalogue sheet by
// its index, one of the shop's after the catalogue's.
ExactSearch::SheetSearch SearchOf(const LayoutRequest& request,
                                  const GrainNeed& grain,
                                  const std::vector<ShopSheet>& shop) {
  return [request, grain, shop](int sheet, const std::atomic<bool>* cancel) {
    const OptimumOptions options{.budget = kNoOptimumBudget, .cancel = cancel};
    if (sheet < kSheetCount) {
      return SheetOptimum(request.fields, sheet, request.adjust, grain,
                          options);
    }
    return SheetOptimum(request.fields, shop.at(sheet - kSheetCount), grain,
                        options);
  };
}

}  // namespace

std::optional<FieldProblem> ComparisonRows::Compute(
    const LayoutRequest& request, const GrainNeed& grain,
    std::vector<ShopSheet> shop_sheets, const PrintJob& print) {
  search_->Stop();
  request_ = request;
  grain_ = grain;
  shop_sheets_ = std::move(shop_sheets);
  ++computed_;
  rows_.clear();
  if (auto problem = CheckFields(request.fields, request.turned)) {
    return problem;
  }
  rows_ = CompareSheets(request.fields, request.turned, request.adjust,
                        kComparisonOptimum, grain);
  // Each row at its order(): the shop's after the catalogue's.
  std::vector<ComparisonRow> shop = CompareShopSheets(
      request.fields, request.turned, shop_sheets_, kComparisonOptimum, grain);
  rows_.insert(rows_.end(), std::make_move_iterator(shop.begin()),
               std::make_move_iterator(shop.end()));
  // A turned sheet's layout is its own mirror image; it has no optimum to
  // search.
  MirrorRows(rows_, request.fields, request.adjust, print.method,
             print.colours);
  // The sheets whose search the budget cut short, exactly, one after the
  // other in the background.
  std::vector<int> sheets;
  const int sheet_count = static_cast<int>(rows_.size()) / 2;
  for (int sheet = 0; sheet < sheet_count; ++sheet) {
    if (rows_[sheet * 2].optimum_pending()) sheets.push_back(sheet);
  }
  search_->Start(SearchOf(request_, grain, shop_sheets_), sheet_count,
                 std::move(sheets));
  return std::nullopt;
}

QString ComparisonRows::SetRun(const RunPaperTexts& texts, bool use_optimum,
                               const PrintJob& print) {
  use_optimum_ = use_optimum;
  print_ = print;
  QString message;
  // A paper field that does not read leaves the run without its weight
  // and price.
  paper_ = {};
  try {
    paper_ = ReadPaperInput(texts);
  } catch (const Exception& e) {
    message = ErrorBoxText(e.what());
  }
  try {
    run_ = ReadRunInput(texts);
    run_figures_ = true;
    SetRunFigures(rows_, run_, use_optimum_, paper_, print_);
    if (run_.copies == 0 && !texts.copies.empty()) {
      message = QStringLiteral("部数が 0 のため通し数と全紙枚数は空欄です");
    }
  } catch (const EPaperTooLarge& e) {
    // The run figures stand without their paper.
    message = ErrorBoxText(e.what());
  } catch (const EPriceTooLarge& e) {
    // The run figures and the paper stand without the prices.
    message = ErrorBoxText(e.what());
  } catch (const Exception& e) {
    // Typing goes on: the message stands below the table, not in a box.
    run_ = {};
    run_figures_ = false;
    SetFigures(rows_);
    message = ErrorBoxText(e.what());
  }
  return message;
}

void ComparisonRows::SetFigures(std::vector<ComparisonRow>& rows) const {
  for (ComparisonRow& r : rows) {
    r.run.reset();
    r.paper.reset();
  }
  if (!run_figures_) return;
  try {
    SetRunFigures(rows, run_, use_optimum_, paper_, print_);
  } catch (const Exception&) {
    // As for every row: without paper, or without figures at all.
  }
}

void ComparisonRows::TakeExactOptimum(
    int sheet, std::shared_ptr<const OptimumLayout> optimum) {
  search_->Answered(sheet);
  if (sheet * 2 + 1 >= static_cast<int>(rows_.size())) return;
  std::vector<ComparisonRow> two = {rows_[sheet * 2], rows_[sheet * 2 + 1]};
  for (ComparisonRow& r : two) r.optimum = optimum;
  // The rest of the run figures stood, so these do too.
  SetFigures(two);
  rows_[sheet * 2] = two[0];
  rows_[sheet * 2 + 1] = two[1];
  emit RowsChanged(two);
}

bool ComparisonRows::Finish(QWidget* parent,
                            const std::vector<ComparisonRow>& rows) {
  std::set<int> sheets;
  for (const ComparisonRow& r : rows) {
    if (rows_.at(r.sheet() * 2).optimum_pending()) sheets.insert(r.sheet());
  }
  if (sheets.empty()) return true;
  const std::vector<int> wanted(sheets.begin(), sheets.end());
  std::vector<std::shared_ptr<const OptimumLayout>> found(wanted.size());
  const ExactSearch::SheetSearch search =
      SearchOf(request_, grain_, shop_sheets_);
  const bool finished = RunWithProgress(
      parent, QStringLiteral("最適面付を計算しています…"),
      [&](const std::atomic<bool>* cancel) {
        for (size_t i = 0; i < wanted.size() && !cancel->load(); ++i) {
          found[i] = search(wanted[i], cancel);
        }
      });
  if (!finished) return false;
  for (size_t i = 0; i < wanted.size(); ++i) {
    if (found[i]) TakeExactOptimum(wanted[i], found[i]);
  }
  return true;
}

}  // namespace mironea
