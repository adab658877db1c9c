// The job sheet's page: texts with QPainter, the drawing laid out in mm as
// vector shapes.
#include "platform/job_sheet_page.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "platform/job_sheet_drawing.h"
#include "platform/utf8.h"

namespace mironea {

namespace {

// The page's parts in mm: the job's fields under the title, their labels in
// a column of their own.
constexpr double kJobTopMm = kPageMarginMm + 12;
constexpr double kLabelWidthMm = 18;
// The job's texts at their full size and, when they need the room, at the
// smaller steps down to 7 pt, the least the press room reads with ease.
constexpr double kJobTextSizesMm[] = {4, 3.4, 2.89, 7 * 25.4 / 72};
constexpr double kFieldGapMm = 1;
// The room kept between the job's texts and the drawing when the texts
// push the drawing down.
constexpr double kDrawingGapMm = 3;
// From the drawing's top to the figures: the drawing, then the line with
// the gripper edge and the scale.
constexpr double kDrawingToFiguresMm = kJobSheetDrawingHeightMm + 1 + 8;
// The job's texts are wrapped and cut as at this resolution, the PDF's, so
// that every device shows the same lines and the dialog knows beforehand.
constexpr double kLayoutDpi = 1200;

struct Page {
  // Nothing when the page is only measured.
  QPainter* painter;
  double px_per_mm;
  double Px(double mm) const { return mm * px_per_mm; }
  QFont Font(double mm_high, bool bold = false) const {
    QFont f = ProportionalGothic(std::max(1, static_cast<int>(Px(mm_high))));
    f.setBold(bold);
    return f;
  }
  QFontMetricsF Metrics(const QFont& font) const {
    return QFontMetricsF(font, painter ? painter->device() : nullptr);
  }
  // Draws a text in a box of the width, wrapping anywhere it must and
  // shrinking it to at most the lines allowed; returns the height used, in
  // mm.
  double Text(const QString& text, double x, double y, double width,
              double mm_high, int max_lines = 8, bool bold = false,
              Qt::Alignment align = Qt::AlignLeft) const {
    QTextOption option(align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (double size = mm_high;; size *= 0.85) {
      const QFont font = Font(size, bold);
      if (painter) painter->setFont(font);
      const QFontMetricsF m = Metrics(font);
      const QRectF bound =
          m.boundingRect(QRectF(0, 0, Px(width), 1e9),
                         Qt::TextWordWrap | Qt::TextWrapAnywhere | align, text);
      if (bound.height() <= m.lineSpacing() * max_lines + 1 ||
          size < mm_high * 0.4) {
        const QRectF box(Px(x), Px(y), Px(width),
                         std::min(bound.height(), m.lineSpacing() * max_lines));
        if (painter) painter->drawText(box, text, option);
        return box.height() / px_per_mm;
      }
    }
  }
  // Draws lines as they are given, one under the other, none wrapped
  // again; returns the height used, in mm.
  double Lines(const QStringList& lines, double x, double y, double width,
               double mm_high) const {
    const QString text = lines.join(QChar::LineSeparator);
    const QFont font = Font(mm_high);
    const QRectF bound =
        Metrics(font).boundingRect(QRectF(0, 0, Px(width), 1e9), 0, text);
    if (painter) {
      painter->setFont(font);
      QTextOption option(Qt::AlignLeft);
      option.setWrapMode(QTextOption::NoWrap);
      painter->drawText(QRectF(Px(x), Px(y), Px(width), bound.height()), text,
                        option);
    }
    return bound.height() / px_per_mm;
  }
  // How far a text's top lies below its label's for their baselines to
  // meet, in mm.
  double BaselineOffset(double label_mm, double text_mm) const {
    return std::max(0.0, (Metrics(Font(label_mm, true)).ascent() -
                          Metrics(Font(text_mm)).ascent()) /
                             px_per_mm);
  }
};

// One of the job's fields as the page shows it: its label, its value's
// size and its value's lines, the last one ending in "…" when the value is
// cut.
struct JobText {
  QString name;
  QString value;
  int size = 0;  // of kJobTextSizesMm
  QStringList lines;
  QList<qsizetype> starts;  // where each line begins in the value
  QList<double> bottoms;    // where each line ends below the first's top
  bool cut = false;
};

// The job's fields, the line that says which were cut, and where the
// drawing begins, in mm.
struct JobBlock {
  std::vector<JobText> fields;
  QString cut_note;
  double drawing_top = kDrawingTopMm;
};

// A job's text as the page lays it out: a line break pasted into the field
// (the field keeps it) breaks the line there.
QString JobValue(const std::string& typed) {
  QString text = FromUtf8(typed);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  for (QChar& c : text) {
    if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator) {
      c = QChar::LineSeparator;
    }
  }
  return text;
}

// The value's lines in a box of the width at the field's size: wrapped at
// word boundaries, or anywhere a word is longer than the line.
void Wrap(const Page& page, JobText& f, double width_mm) {
  const QString& text = f.value;
  QTextLayout layout(text, page.Font(kJobTextSizesMm[f.size]));
  QTextOption option(Qt::AlignLeft);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  f.lines.clear();
  f.starts.clear();
  f.bottoms.clear();
  double bottom = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid();
       line = layout.createLine()) {
    line.setLineWidth(page.Px(width_mm));
    QString part = text.mid(line.textStart(), line.textLength());
    if (part.endsWith(QChar::LineSeparator)) part.chop(1);
    f.lines.push_back(part);
    f.starts.push_back(line.textStart());
    // The line's own height: a glyph of a fallback face may make it taller.
    bottom += line.height();
    f.bottoms.push_back(bottom);
  }
  layout.endLayout();
  if (f.lines.isEmpty()) {
    f.lines.push_back(QString());
    f.starts.push_back(0);
    f.bottoms.push_back(
        page.Metrics(page.Font(kJobTextSizesMm[f.size])).height());
  }
}

// The height of a field showing its first lines, the gap below included,
// in mm.
double FieldHeight(const Page& page, const JobText& f, qsizetype lines) {
  const double text_mm = kJobTextSizesMm[f.size];
  const double label =
      page.Metrics(page.Font(kJobTextSizesMm[0], true)).height();
  return std::max(label / page.px_per_mm,
                  page.BaselineOffset(kJobTextSizesMm[0], text_mm) +
                      f.bottoms[lines - 1] / page.px_per_mm) +
         kFieldGapMm;
}

double Figures(const Page& page, const JobSheet& s, double top);

// Lays the job's fields out at the reference resolution: every value
// whole, at the largest size the room allows; where the room does not
// hold them at the least size, the longest are cut to the same number of
// lines, each ending in "…", and a line says so. The drawing and the
// figures move down as far as the page's bottom margin lets them.
JobBlock LayOutJob(const JobSheet& s) {
  const Page page{nullptr, kLayoutDpi / 25.4};
  const double width = kPageWidthMm - 2 * kPageMarginMm - kLabelWidthMm;
  constexpr int kLeast = std::size(kJobTextSizesMm) - 1;
  JobBlock block;
  for (size_t i = 0; i + 1 < s.job.size(); ++i) {
    JobText f;
    f.name = FromUtf8(s.job[i].name);
    f.value = JobValue(s.job[i].value);
    Wrap(page, f, width);
    block.fields.push_back(f);
  }
  const double figures = Figures(page, s, 0);
  const double lowest_drawing =
      std::max(kDrawingTopMm,
               kPageHeightMm - kPageMarginMm - figures - kDrawingToFiguresMm);
  const double room = lowest_drawing - kDrawingGapMm - kJobTopMm;
  auto height = [&](const std::vector<JobText>& fields) {
    double h = 0;
    for (const JobText& f : fields) h += FieldHeight(page, f, f.lines.size());
    return h;
  };
  // The tallest value that can still shrink and gain room by it, one step
  // at a time, until they all fit.
  while (height(block.fields) > room) {
    JobText* tallest = nullptr;
    double most = 0;
    for (JobText& f : block.fields) {
      const double h = FieldHeight(page, f, f.lines.size());
      if (f.size < kLeast && f.lines.size() > 1 && h > most) {
        tallest = &f;
        most = h;
      }
    }
    if (tallest == nullptr) break;
    ++tallest->size;
    Wrap(page, *tallest, width);
  }
  const double note_mm = 3.5;
  const double note_height =
      page.Metrics(page.Font(note_mm, true)).height() / page.px_per_mm +
      kFieldGapMm;
  if (height(block.fields) > room) {
    // Too long for the page: every value keeps as many lines as the
    // longest ones share, and those that have more end in "…".
    auto shown = [&](qsizetype cap) {
      double h = note_height;
      for (const JobText& f : block.fields) {
        h += FieldHeight(page, f, std::min(f.lines.size(), cap));
      }
      return h;
    };
    qsizetype cap = 1;
    for (const JobText& f : block.fields) cap = std::max(cap, f.lines.size());
    while (cap > 1 && shown(cap) > room) --cap;
    std::vector<qsizetype> keep;
    for (const JobText& f : block.fields) {
      keep.push_back(std::min(f.lines.size(), cap));
    }
    // What the shared number leaves over goes to the first of those cut.
    double used = shown(cap);
    for (size_t i = 0; i < block.fields.size(); ++i) {
      const JobText& f = block.fields[i];
      if (keep[i] >= f.lines.size()) continue;
      const double more =
          FieldHeight(page, f, keep[i] + 1) - FieldHeight(page, f, keep[i]);
      if (used + more <= room) {
        ++keep[i];
        used += more;
      }
    }
    QStringList names;
    for (size_t i = 0; i < block.fields.size(); ++i) {
      JobText& f = block.fields[i];
      if (keep[i] >= f.lines.size()) continue;
      // The last line shown takes the rest of the text, as much of it as
      // the line holds before the "…".
      const QFontMetricsF m = page.Metrics(page.Font(kJobTextSizesMm[f.size]));
      QString rest = f.value.mid(f.starts[keep[i] - 1]);
      rest.replace(QChar::LineSeparator, u' ');
      f.lines.resize(keep[i]);
      f.lines.back() = m.elidedText(rest, Qt::ElideRight, page.Px(width));
      if (!f.lines.back().endsWith(QChar(0x2026))) {
        f.lines.back() += QChar(0x2026);
      }
      f.cut = true;
      names.push_back(f.name);
    }
    block.cut_note =
        QStringLiteral("※ ") + names.join(u'・') +
        QStringLiteral("は長すぎて全文が入りません（「…」から先を省略）");
  }
  double bottom = kJobTopMm + height(block.fields);
  if (!block.cut_note.isEmpty()) bottom += note_height;
  block.drawing_top = std::max(kDrawingTopMm, bottom + kDrawingGapMm);
  return block;
}

// A figure's value as lines for a width at a size, when it lists blocks
// ("90°回転 17×1 / そのまま 5×11 / ..."): broken only between two blocks,
// after their " /"; nothing when it lists none or a block alone is wider.
// The lines are broken as at the reference resolution, the same on every
// device.
std::optional<QStringList> BlockLines(const QString& value, double width_mm,
                                      double mm_high) {
  const QString separator = QStringLiteral(" / ");
  if (!value.contains(separator)) return std::nullopt;
  const Page measure{nullptr, kLayoutDpi / 25.4};
  const QFontMetricsF m = measure.Metrics(measure.Font(mm_high));
  auto fits = [&](const QString& t) {
    return m.horizontalAdvance(t) <= measure.Px(width_mm);
  };
  QStringList lines;
  QString line;
  for (const QString& block : value.split(separator)) {
    if (!fits(block + QStringLiteral(" /"))) return std::nullopt;
    if (line.isEmpty()) {
      line = block;
    } else if (fits(line + separator + block)) {
      line += separator + block;
    } else {
      lines.push_back(line + QStringLiteral(" /"));
      line = block;
    }
  }
  lines.push_back(line);
  return lines;
}

// The figures in groups three side by side from the top, a fourth (見積)
// under them across the page, each group's values beside its names with
// room between; returns the height of the groups, in mm.
double Figures(const Page& page, const JobSheet& s, double top) {
  constexpr double kTextMm = 3.5;
  constexpr double kNameGapMm = 2;
  constexpr double kRowGapMm = 3;
  // 面付・通し has the longest names and values.
  constexpr double kColumnsMm[] = {56, 56, 68};
  const QFontMetricsF bold = page.Metrics(page.Font(kTextMm, true));
  // Items one under the other in a column from x, their values beside the
  // widest name; returns the bottom.
  auto items = [&](std::span<const JobSheetItem> list, double x, double column,
                   double gy) {
    double names = 0;
    for (const JobSheetItem& item : list) {
      names = std::max(
          names, bold.horizontalAdvance(FromUtf8(item.name)) / page.px_per_mm);
    }
    const double value_x = x + names + kNameGapMm;
    const double value_width = x + column - 3 - value_x;
    for (const JobSheetItem& item : list) {
      page.Text(FromUtf8(item.name), x, gy, names + 1, kTextMm, 1, true);
      const QString value = FromUtf8(item.value);
      const std::optional<QStringList> lines =
          BlockLines(value, value_width, kTextMm);
      gy += (lines ? page.Lines(*lines, value_x, gy, value_width, kTextMm)
                   : page.Text(value, value_x, gy, value_width, kTextMm, 3)) +
            0.8;
    }
    return gy;
  };
  auto title = [&](const JobSheetGroup& group, double x, double width,
                   double gy) {
    return gy + page.Text(FromUtf8(group.title), x, gy, width, 4.5, 1, true) +
           1;
  };
  // The first three groups side by side.
  double bottom = top;
  double x = kPageMarginMm;
  for (size_t g = 0; g < s.groups.size() && g < 3; x += kColumnsMm[g++]) {
    const JobSheetGroup& group = s.groups[g];
    bottom = std::max(bottom, items(group.items, x, kColumnsMm[g],
                                    title(group, x, kColumnsMm[g] - 3, top)));
  }
  // Each further group (見積) under them, across the page: its items fill
  // four columns in turn, so that it takes a third of the height of one
  // column and the page holds it under the tallest of the others.
  constexpr size_t kAcross = 4;
  const double across_width = (kPageWidthMm - 2 * kPageMarginMm) / kAcross;
  for (size_t g = 3; g < s.groups.size(); ++g) {
    const JobSheetGroup& group = s.groups[g];
    const double group_top =
        title(group, kPageMarginMm, kPageWidthMm - 2 * kPageMarginMm,
              bottom + kRowGapMm);
    const size_t per_column = (group.items.size() + kAcross - 1) / kAcross;
    const std::span<const JobSheetItem> all(group.items);
    double group_bottom = group_top;
    for (size_t c = 0; c < kAcross && c * per_column < all.size(); ++c) {
      const auto part = all.subspan(
          c * per_column, std::min(per_column, all.size() - c * per_column));
      group_bottom =
          std::max(group_bottom, items(part, kPageMarginMm + c * across_width,
                                       across_width, group_top));
    }
    bottom = group_bottom;
  }
  return bottom - top;
}

// The job's fields as laid out, on the page from the top; returns the
// bottom, in mm.
double PaintJobFields(const Page& page, const JobBlock& block) {
  const double left = kPageMarginMm;
  const double width = kPageWidthMm - 2 * kPageMarginMm;
  const double label_mm = kJobTextSizesMm[0];
  double y = kJobTopMm;
  for (const JobText& f : block.fields) {
    const double text_mm = kJobTextSizesMm[f.size];
    const double label =
        page.Text(f.name, left, y, kLabelWidthMm, label_mm, 1, true);
    const double offset = page.BaselineOffset(label_mm, text_mm);
    const double text = page.Lines(f.lines, left + kLabelWidthMm, y + offset,
                                   width - kLabelWidthMm, text_mm);
    y += std::max(label, offset + text) + kFieldGapMm;
  }
  if (!block.cut_note.isEmpty()) {
    y += page.Text(block.cut_note, left, y, width, 3.5, 1, true) + kFieldGapMm;
  }
  return y;
}

// The drawing's area on the page, in mm.
QRectF DrawingArea(double drawing_top) {
  return {kPageMarginMm, drawing_top, kJobSheetDrawingWidthMm,
          kJobSheetDrawingHeightMm};
}

// The grain under the drawing, ending at the right edge: 紙の目, a double
// arrow along the fibres as long as a word, and which way they run.
void GrainMark(const Page& page, bool fibres_across, double right, double top) {
  constexpr double kTextMm = 3.5;
  constexpr double kShaftMm = 0.4;
  constexpr double kHeadMm = 1.8;
  const QFontMetricsF m = page.Metrics(page.Font(kTextMm));
  auto width = [&](const QString& t) {
    return m.horizontalAdvance(t) / page.px_per_mm;
  };
  const QString name = QStringLiteral("紙の目");
  const QString way =
      fibres_across ? QStringLiteral("（左右）") : QStringLiteral("（天地）");
  const double arrow = fibres_across ? 12 : 2 * kHeadMm;
  const double middle = top + (m.height() / page.px_per_mm / 2);
  double x = right - width(way);
  page.Text(way, x, top, width(way) + 1, kTextMm, 1);
  x -= 1.5 + arrow;
  QPolygonF shape;
  if (fibres_across) {
    const double l = x, r = x + arrow, h = kShaftMm / 2, w = kHeadMm / 2;
    shape << QPointF(l, middle) << QPointF(l + kHeadMm, middle - w)
          << QPointF(l + kHeadMm, middle - h)
          << QPointF(r - kHeadMm, middle - h)
          << QPointF(r - kHeadMm, middle - w) << QPointF(r, middle)
          << QPointF(r - kHeadMm, middle + w)
          << QPointF(r - kHeadMm, middle + h)
          << QPointF(l + kHeadMm, middle + h)
          << QPointF(l + kHeadMm, middle + w);
  } else {
    // Down, as tall as the line allows.
    const double c = x + (arrow / 2), t = top - 0.75, b = top + 4.75;
    const double h = kShaftMm / 2, w = kHeadMm / 2;
    shape << QPointF(c, t) << QPointF(c + w, t + kHeadMm)
          << QPointF(c + h, t + kHeadMm) << QPointF(c + h, b - kHeadMm)
          << QPointF(c + w, b - kHeadMm) << QPointF(c, b)
          << QPointF(c - w, b - kHeadMm) << QPointF(c - h, b - kHeadMm)
          << QPointF(c - h, t + kHeadMm) << QPointF(c - w, t + kHeadMm);
  }
  if (page.painter) {
    QPolygonF on_device;
    for (const QPointF& p : shape) on_device << p * page.px_per_mm;
    page.painter->save();
    page.painter->setPen(Qt::NoPen);
    page.painter->setBrush(Qt::black);
    page.painter->drawPolygon(on_device);
    page.painter->restore();
  }
  x -= 1.5 + width(name);
  page.Text(name, x, top, width(name) + 1, kTextMm, 1);
}

}  // namespace

QRectF SheetOutlineOnPage(const JobSheet& s, const DrawOptions& options) {
  return LayOutSheetDrawing(s, options, DrawingArea(LayOutJob(s).drawing_top))
      .sheet;
}

std::vector<std::string> JobTextsCut(const JobSheet& sheet) {
  std::vector<std::string> names;
  for (const JobText& f : LayOutJob(sheet).fields) {
    if (f.cut) names.push_back(f.name.toStdString());
  }
  return names;
}

void PaintJobSheet(QPainter& painter, double dpi, const JobSheet& s,
                   const DrawOptions& options) {
  const Page page{&painter, dpi / 25.4};
  const double left = kPageMarginMm;
  const double width = kPageWidthMm - 2 * kPageMarginMm;
  painter.setPen(Qt::black);

  // Title, and the date at the right.
  const JobSheetItem& date = s.job.back();
  page.Text(FromUtf8(s.title), left, kPageMarginMm, width, 8, 1, true);
  page.Text(FromUtf8(date.name + " " + date.value), left, kPageMarginMm + 2,
            width, 4, 1, false, Qt::AlignRight);
  // The job's fields, wrapped, and the drawing below them.
  const JobBlock block = LayOutJob(s);
  PaintJobFields(page, block);
  const double drawing_top = block.drawing_top;

  // The drawing, at the sheet's true scale, in its area.
  const SheetDrawing drawing =
      LayOutSheetDrawing(s, options, DrawingArea(drawing_top));
  painter.save();
  painter.setClipRect(QRectF(page.Px(left), page.Px(drawing_top),
                             page.Px(kJobSheetDrawingWidthMm),
                             page.Px(kJobSheetDrawingHeightMm)));
  PaintSheetDrawing(painter, page.px_per_mm, drawing);
  painter.restore();

  // Under the drawing: the gripper edge, the scale and the grain.
  const double below = drawing_top + kJobSheetDrawingHeightMm + 1;
  painter.setPen(Qt::black);
  page.Text(QStringLiteral("▲ クワエ側（下の辺）"), left, below, width / 3, 3.5,
            1);
  page.Text(QStringLiteral("縮尺 1/") + QString::number(drawing.scale),
            left + width / 3, below, width / 3, 3.5, 1, false,
            Qt::AlignHCenter);
  if (s.fibres_across) GrainMark(page, *s.fibres_across, left + width, below);

  // The figures: three groups side by side, 見積 under them.
  Figures(page, s, drawing_top + kDrawingToFiguresMm);
}

std::string JobSheetPdf(const JobSheet& sheet, const DrawOptions& options) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                    QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    writer.setResolution(1200);
    writer.setTitle(FromUtf8(sheet.title));
    writer.setCreator(QStringLiteral("Mironea"));
    QPainter painter(&writer);
    PaintJobSheet(painter, writer.resolution(), sheet, options);
  }
  buffer.close();
  return bytes.toStdString();
}

}  // namespace mironea
