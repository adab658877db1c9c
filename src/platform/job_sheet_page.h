// The 面付指示書 on paper: the job sheet's data laid out on an A4 page with
// QPainter, the layout drawn by the diagram code at the sheet's true scale,
// and the page as a PDF file's bytes.
#pragma once

#include <QPainter>
#include <QRectF>
#include <string>
#include <vector>

#include "core/job_sheet.h"
#include "diagram/sheet.h"

namespace mironea {

// The page's size and where its parts lie, in mm from its top-left corner.
inline constexpr double kPageWidthMm = 210;
inline constexpr double kPageHeightMm = 297;
inline constexpr double kPageMarginMm = 15;
// The drawing's area: below the title and the job's fields, from here, or
// lower when the job's texts take more room.
inline constexpr double kDrawingTopMm = 62;

// Paints the page onto a painter whose device is A4 portrait, at the
// device's resolution (dpi): title and job fields, the drawing (the sheet
// outline exactly sheet × scale in size, its texts at one size on the
// paper and never meeting; see LayOutSheetDrawing) with the gripper edge
// labelled クワエ側 and the grain when known, the scale, then the figures
// in three columns. The job's texts wrap onto as many lines as they need, smaller
// down to 7 pt, and push the drawing and the figures down; a text longer
// than the page's room ends in "…" and a line under the fields names it.
// Nothing leaves the page.
void PaintJobSheet(QPainter& painter, double dpi, const JobSheet& sheet,
                   const DrawOptions& options);

// The names of the job's fields (得意先, 品名, 担当, 備考) whose texts the
// page cannot hold whole, in the page's order; none when all fit.
std::vector<std::string> JobTextsCut(const JobSheet& sheet);

// Where the sheet's outline lies on the page, in mm: for tests of the
// drawing.
QRectF SheetOutlineOnPage(const JobSheet& sheet,
                          const DrawOptions& options = {});

// The page as a one-page A4 PDF, vector, with its fonts embedded.
std::string JobSheetPdf(const JobSheet& sheet, const DrawOptions& options);

}  // namespace mironea
