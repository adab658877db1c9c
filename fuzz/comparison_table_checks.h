// What 用紙比較's table must satisfy as text: a row's cells against the row,
// the line above the table, the job's items, and the tab-separated text
// and the CSV read back into the cells and the job.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/comparison.h"
#include "core/comparison_table.h"

namespace mironea::fuzz {

// Whether the row's sheet has an optimum that holds more pieces than both
// single grids, worked out from the optimum's counts.
bool OptimumPaysByHand(const ComparisonRow& r);

// A row's cells against the row: its sheet, size, grain, orientation,
// counts, optimum, use, run figures and paper, each written out by hand.
void CheckCells(const ComparisonRow& r,
                const std::array<std::string, kColumnCount>& cells);
inline void CheckCells(const ComparisonRow& r) { CheckCells(r, RowCells(r)); }

// The line that names what the comparison was computed for: valid UTF-8
// when the fields are, ended by the margins' unit or the reductions' count.
void CheckRequestLine(const FieldTexts& fields, const AdjustTable& adjust,
                      const std::string& line);

// Splits CSV text into its records: fields separated by ',', records by
// CR LF, a quoted field holding anything with its quotes doubled.
std::vector<std::vector<std::string>> ParseCsv(std::string_view text);

// The job's items written out by hand: their names in order, and the
// values of the run, the reductions, the grain and the paper as the
// window's fields and the settings hold them.
void CheckJobItems(const std::vector<JobItem>& job, const JobTexts& t,
                   const AdjustTable& adjust);

// The texts the table is copied and saved as.
struct TableTexts {
  std::string tsv;
  std::vector<JobItem> job;
  std::string csv;
};
TableTexts TableTextsOf(const std::vector<ComparisonRow>& shown,
                        const FieldTexts& fields, const AdjustTable& adjust,
                        const JobTexts& job_texts);

// The tab-separated text and the CSV of the shown rows read back into the
// headers (the paper's with their units) and the cells they were made
// from, and the CSV's job lines into the job's items.
void CheckTexts(const std::vector<ComparisonRow>& shown,
                const JobTexts& job_texts, const AdjustTable& adjust,
                const TableTexts& texts);

}  // namespace mironea::fuzz
