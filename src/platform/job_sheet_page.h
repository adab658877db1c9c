// The 面付指示書 on paper: the job sheet's data laid out on an A4 page with
// QPainter, the layout drawn by the diagram code at the sheet's true scale,
// and the page as a PDF file's bytes.
#pragma once

#include <QPainter>
#include <QRectF>
#include <string>

#include "core/job_sheet.h"
#include "diagram/sheet.h"

namespace mironea {

// The page's size and where its parts lie, in mm from its top-left corner.
inline constexpr double kPageWidthMm = 210;
inline constexpr double kPageHeightMm = 297;
inline constexpr double kPageMarginMm = 15;
// The drawing's area: below the title and the job's fields.
inline constexpr double kDrawingTopMm = 62;

// Paints the page onto a painter whose device is A4 portrait, at the
// device's resolution (dpi): title and job fields, the drawing (the sheet
// outline exactly sheet × scale in size) with the gripper edge labelled
// クワエ側 and the grain when known, the scale, then the figures in three
// columns. Long texts wrap; nothing leaves the page.
void PaintJobSheet(QPainter& painter, double dpi, const JobSheet& sheet,
                   const DrawOptions& options);

// Where the sheet's outline lies on the page, in mm: for tests of the
// drawing's scale.
QRectF SheetOutlineOnPage(const JobSheet& sheet);

// The page as a one-page A4 PDF, vector, with its fonts embedded.
std::string JobSheetPdf(const JobSheet& sheet, const DrawOptions& options);

}  // namespace mironea
