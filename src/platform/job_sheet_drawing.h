// The 面付指示書's drawing of the layout: the sheet at a true scale with its
// pieces, and its dimensions, margins and gutters written at one size on
// the paper whatever the scale, laid out so that no two texts meet.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <vector>

#include "core/job_sheet.h"
#include "diagram/sheet.h"

namespace mironea {

// The drawing as shapes in mm on the page.
struct SheetDrawing {
  // A filled rectangle outlined in black (no outline when pen_mm is 0),
  // hatched when it stands for pieces too small to draw.
  struct Box {
    QRectF rect;
    QColor fill;
    double pen_mm = 0;
    bool hatched = false;
  };
  // A line; a leader from a text further out back to the sheet is grey
  // and dashed.
  struct Line {
    QPointF from;
    QPointF to;
    double width_mm = 0;
    bool leader = false;
  };
  // A text in its box (advance × the font's height); painted centred in it.
  struct Text {
    QString text;
    QRectF box;
    double size_mm = 0;
    QColor color = Qt::black;
  };
  // The scale drawn at, 1 / scale, and the sheet's outline.
  int scale = 0;
  QRectF sheet;
  // Whether the pieces are each drawn, or too small or too many to draw
  // and their blocks drawn as wholes.
  bool pieces_drawn = true;
  std::vector<Box> boxes;  // the pieces or blocks, then the sheet
  std::vector<Line> lines;
  std::vector<QPolygonF> marks;  // filled black
  std::vector<Text> texts;
  // Everything drawn.
  QRectF bounds;
};

// The texts of the drawing in mm on the paper: dimensions, margins and
// gutters; and the least widths of the lines, which a preview at any zoom
// still shows.
inline constexpr double kDrawingTextMm = 2.8;  // 8 pt
inline constexpr double kSheetPenMm = 0.3;
inline constexpr double kPiecePenMm = 0.1;
inline constexpr double kDimensionPenMm = 0.15;

// More pieces than this, or pieces smaller than kLeastPieceMm on the
// paper, are not drawn one by one: their blocks are, with a note.
inline constexpr int64_t kMostPiecesDrawn = 20'000;
inline constexpr double kLeastPieceMm = 0.4;

// Lays the drawing out in the area (mm on the page) at the sheet's scale,
// or the next smaller one of the series when its texts need more room:
// the sheet, its pieces as typed in the product colour and turned in their
// second tone, the sheet's size below and left of it, the margins and
// gutters across above it and down right of it. Equal gutters side by
// side are written once with a bracket over them ("6 × 16"); texts that
// would meet move out to a further row (above) or column (right).
// Everything lies in the area, centred.
SheetDrawing LayOutSheetDrawing(const JobSheet& sheet,
                                const DrawOptions& options, const QRectF& area);

// Paints the drawing on a painter whose units are device pixels, px_per_mm
// of them to the mm.
void PaintSheetDrawing(QPainter& painter, double px_per_mm,
                       const SheetDrawing& drawing);

}  // namespace mironea
