// The 面付指示書: the job sheet handed to the press room with a layout, as
// data: the job's own fields, the figures in three groups as the windows
// show them, the layout to draw and the scale to draw it at on an A4 page.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/comparison.h"
#include "core/layout.h"
#include "core/optimum.h"
#include "core/preferences.h"

namespace mironea {

// The job's optional fields, asked for before a sheet is printed or saved.
struct JobFields {
  std::string customer;  // 得意先
  std::string product;   // 品名
  std::string person;    // 担当
  std::string note;      // 備考
  std::string date;      // 日付
  bool operator==(const JobFields&) const = default;
};

// What a job sheet is made of: the main window's request (fields and
// reductions), the row of 用紙比較 it is for (its sheet, orientation,
// counts, optimum and run figures as the table has them), the run and the
// paper texts as 用紙比較 holds them, and whether the run is counted from
// 最適面付 where it pays.
struct JobSheetRequest {
  LayoutRequest layout;
  ComparisonRow row;
  bool use_optimum = true;
  GrainNeed grain = {};
  RunPaperTexts run = {};
  JobFields job = {};
  // The press chosen in 用紙比較, when one was.
  std::optional<Press> press = {};
  // The colours of each side and how the back is printed, for which the
  // row's printing and prices were computed.
  SideColours colours = {};
  PrintMethod method = PrintMethod::kSheetwise;
};

// The request of a row with the fields it was computed from, and the run,
// the paper, the grain and 最適面付で計算 as 用紙比較 holds them.
JobSheetRequest MakeJobSheetRequest(
    const LayoutRequest& layout, const ComparisonRow& row,
    const ComparisonPreferences& inputs,
    const std::optional<Press>& press = std::nullopt);

// One line of figures: a name and its value.
struct JobSheetItem {
  std::string name;
  std::string value;
  bool operator==(const JobSheetItem&) const = default;
};

struct JobSheetGroup {
  std::string title;  // 用紙, 製品・余白, 面付・通し, 見積
  std::vector<JobSheetItem> items;
  bool operator==(const JobSheetGroup&) const = default;
};

struct JobSheet {
  std::string title = "面付指示書";
  // 得意先, 品名, 担当, 備考 when given, and 日付.
  std::vector<JobSheetItem> job;
  std::vector<JobSheetGroup> groups;
  // What to draw: the input as the output command read it, its grid, and
  // the optimum when the run is counted from it. Nothing fits: no pieces
  // are drawn and the drawing says 面付不可.
  LayoutInput input;
  LayoutResult grid;
  std::shared_ptr<const OptimumLayout> optimum;
  bool fits = false;
  // Whether the fibres run across the sheet, when the grain is known.
  std::optional<bool> fibres_across;
  // The drawing's scale, 1 / scale, and its text ("縮尺 1/8"): the page
  // draws at it, or smaller where the drawing's texts need more room.
  int scale = 2;
  std::string scale_text;
};

// The page's drawing area in mm, and the room its texts take beside the
// sheet as a rule, in mm of the paper: the sheet's size left and below,
// margins and gutters above and right (the page makes more room where a
// layout needs it).
inline constexpr double kJobSheetDrawingWidthMm = 180;
inline constexpr double kJobSheetDrawingHeightMm = 120;
inline constexpr double kJobSheetTextRoomAcrossMm = 25;
inline constexpr double kJobSheetTextRoomDownMm = 16;

// The largest of 1/2, 1/3, 1/4, 1/5, 1/6, 1/8 and 1/10 at which the sheet
// fits the area (both in mm) with its texts' room beside it; past 1/10 the
// next multiple of 10 that fits.
int ChooseScale(int64_t sheet_across_mm, int64_t sheet_down_mm,
                double area_width_mm, double area_height_mm);

// The job sheet of the request's row, as 用紙比較 computed it (its optimum
// and its run figures included): the layout as the output command makes it (or
// the row's 最適面付 when it pays and is asked for), the figures to the digits
// the table shows them under its names (面付数 the grid's, 最適面付数 the
// optimum's where it pays), 部数, 通し数 and 全紙枚数 grouped by thousands,
// the paper typed (坪量 or 連量 with its basis, キロ単価) and the whole sheet
// of the series beside 全紙枚数, the job's texts from the request; and
// when the row has its printing, a group 見積: 刷り方, 色数, 版数 and
// 通し回数, and with the prices 刷版代, 印刷代, 用紙代 (when known), 断裁代,
// 合計 and 単価 as the table writes them, with their unit. Nothing
// when the fields do not read (a product side not greater than 0); the
// reading's errors propagate.
std::optional<JobSheet> BuildJobSheet(const JobSheetRequest& request);

// The page's lines of the job: 得意先, 品名, 担当 and 備考 when given, and
// 日付.
std::vector<JobSheetItem> JobFieldItems(const JobFields& fields);

// A file name for the saved page: "面付指示書_名刺_四六判全紙.pdf" with the
// 品名, "面付指示書_四六判全紙.pdf" without; characters a file name may not
// hold become "_".
std::string JobSheetFileName(const JobSheetRequest& request);

}  // namespace mironea
