// The preview of one row of 用紙比較.
#include "layout_preview.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/catalogue.h"
#include "core/comparison_table.h"
#include "core/errors.h"
#include "core/mirror.h"
#include "diagram/grain_arrow.h"
#include "diagram/optimum_sheet.h"
#include "platform/raster_canvas.h"
#include "platform/scaled_canvas.h"
#include "platform/utf8.h"

namespace mironea {

namespace {

// The room between the picture and the column beside it.
constexpr int kGap = 8;
// The least the picture is shrunk to, and the least width of the column.
constexpr int kLeastPictureWidth = 160;
constexpr int kLeastSideWidth = 200;

}  // namespace

// With mixed set, row.optimum is dereferenced without a check, so it must be non-null then; Show
// passes true only when row.optimum_pays(). Otherwise the orientation is named, followed by the
// count, 面付不可 or the refusal text.
std::string PreviewCaption(const ComparisonRow& row, bool mixed) {
  // The sheet as the table names it: "四六判 全紙", "四六半才 特寸".
  const auto cells = RowCells(row);
  std::string text = cells[static_cast<size_t>(Column::kSeries)] + " " +
                     cells[static_cast<size_t>(Column::kCut)] + " ";
  if (mixed) {
    text += "そのまま・90°回転 " + std::to_string(row.optimum->count) + "面";
    if (!row.optimum->exact()) {
      text += "（" + std::string(kTwoBlocksOnlyText) + "）";
    }
    return text;
  }
  text += std::string(OrientationName(row.turned ? Orientation::kTurned
                                                 : Orientation::kTyped)) +
          " ";
  switch (row.outcome) {
    case Outcome::kFits:
      return text + std::to_string(row.count()) + "面";
    case Outcome::kNoFit:
      return text + "面付不可";
    // Leaves the switch for the last return, which puts the row's own refusal text where a count
    // would stand.
    case Outcome::kRefused:
      break;
  }
  return text + row.refusal;
}

// A row that does not fit keeps the one-line caption, as it has no grid or structure to describe.
std::string PreviewCaptionLines(const ComparisonRow& row, bool mixed) {
  std::string text = PreviewCaption(row, mixed);
  if (!row.fits()) return text;
  const auto cells = RowCells(row);
  const std::string& structure = cells[static_cast<size_t>(Column::kStructure)];
  if (mixed) return text + "\n構成 " + structure;
  text += "\n列×行 " + cells[static_cast<size_t>(Column::kGrid)];
  // Reached with mixed false: the picture is of the plain grid, yet the caption still gives the
  // count and structure of the optimum when that pays.
  if (row.optimum_pays()) {
    text += "\n最適面付 " + std::to_string(row.optimum->count) + "面 構成 " +
            structure;
  }
  return text;
}

LayoutPreview::LayoutPreview(QWidget* parent)
    : QWidget(parent),
      caption_(new QLabel(this)),
      side_column_(new QWidget(this)),
      side_layout_(new QVBoxLayout(side_column_)) {
  setObjectName("preview");
  setAccessibleName(QStringLiteral("面付のプレビュー"));
  caption_->setObjectName("preview_caption");
  caption_->setParent(side_column_);
  caption_->setWordWrap(true);
  caption_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  caption_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  side_layout_->setContentsMargins(0, 0, 0, 0);
  side_layout_->setSpacing(4);
  side_layout_->addWidget(caption_);
  // The stretch takes the spare height, so the caption stays at the top of the column.
  side_layout_->addStretch(1);
}

LayoutPreview::~LayoutPreview() = default;

QString LayoutPreview::caption() const { return caption_->text(); }

// Only records what to show and asks for a repaint; the drawing itself waits for paintEvent,
// picture() or shown_picture().
void LayoutPreview::Show(const std::optional<PreviewContent>& content) {
  if (!content) {
    // Forgotten along with the content, so that the same row shown again after an empty preview is
    // not taken for one already drawn.
    drawn_.reset();
    content_.reset();
    canvas_.reset();
    natural_ = QImage();
    caption_->clear();
    setToolTip(QString());
    update();
    return;
  }
  const ComparisonRow& row = content->row;
  const bool mixed = content->use_optimum && row.optimum_pays();
  // The key that decides whether anything changed. The optimum is compared by address, not by its
  // contents, and the input and options are not compared at all: a change to them shows only if
  // one of these values changes too.
  const Drawn now{content->computed, row.order(), row.optimum.get(), mixed,
                  content->fibres_across};
  if (drawn_ == now) return;
  drawn_ = now;
  content_ = content;
  // Two caches are invalidated in two ways: stale_ makes EnsureDrawn redraw the scaled canvas,
  // while a null natural_ makes picture() draw afresh.
  stale_ = true;
  natural_ = QImage();
  setToolTip(content->fibres_across
                 ? QStringLiteral("左下の矢印は紙の目（繊維の向き）")
                 : QString());
  caption_->setText(FromUtf8(PreviewCaptionLines(row, mixed)));
  update();
}

// Serves both the natural-size and the scaled canvas, so sizes here must not depend on the widget.
void LayoutPreview::Draw(Canvas& canvas) const {
  ClearSheet(canvas);
  if (!content_) return;
  const ComparisonRow& row = content_->row;
  if (content_->use_optimum && row.optimum_pays()) {
    DrawOptimumSheet(canvas, content_->input, *row.optimum, content_->options);
  } else {
    // The grid as the output command draws it; a refused one (too many
    // pieces) shows the blank sheet.
    try {
      const PreviewContent& c = *content_;
      // Both arguments are computed before DrawSheet is entered, so an Exception from either
      // leaves the cleared sheet untouched, and the grain arrow is still drawn after it.
      DrawSheet(canvas, MirroredInput(c.input, c.method, c.colours),
                ComputeMirroredLayout(c.input, c.method, c.colours), c.options);
    } catch (const Exception&) {
    }
  }
  // The grain as an arrow in the corner, when the whole sheets' is given.
  if (content_->fibres_across) DrawGrainArrow(canvas, *content_->fibres_across);
}

// The picture at its natural size, whatever the widget's size, kept until Show changes the
// content.
QImage LayoutPreview::picture() const {
  if (!content_) return QImage();
  if (natural_.isNull()) {
    RasterCanvas canvas;
    Draw(canvas);
    natural_ = canvas.image().copy();
  }
  return natural_;
}

int LayoutPreview::SideWidth() const {
  return std::max(kLeastSideWidth, side_column_->minimumSizeHint().width());
}

// Device pixels per canvas unit, so it can exceed 1 on a dense screen. If kWidth were 600, a fit
// of 0.51 at ratio 1.25 would give 382.5, floored to 382 pixels, and a scale of 382/600.
double LayoutPreview::Scale() const {
  const double ratio = devicePixelRatioF();
  // Can be negative in a narrow widget; the clamp below then still gives the least picture width.
  const int room = width() - kGap - SideWidth();
  const double fit =
      std::clamp(std::min(double(height()) / kHeight, double(room) / kWidth),
                 double(kLeastPictureWidth) / kWidth, 1.0);
  // A whole number of device pixels across, and the scale that gives it.
  return std::floor(fit * kWidth * ratio) / kWidth;
}

// In logical pixels, rounded down: 382 device pixels at ratio 1.25 are 305.6, given as 305.
QRect LayoutPreview::PictureRect() const {
  const double s = Scale();
  const double ratio = devicePixelRatioF();
  // The device pixels the canvas has, shown one to one.
  return QRect(0, 0, static_cast<int>(ScalePosition(kWidth, s) / ratio),
               static_cast<int>(ScalePosition(kHeight, s) / ratio));
}

void LayoutPreview::EnsureDrawn() const {
  if (!content_) return;
  const double s = Scale();
  // Exact comparison of doubles works because Scale() repeats the same arithmetic while size and
  // ratio are unchanged; a resize or another screen's ratio brings a redraw.
  if (!stale_ && canvas_ && canvas_->scale() == s) return;
  canvas_ = std::make_unique<ScaledCanvas>(kWidth, kHeight, s);
  Draw(*canvas_);
  // Cleared last, so a Draw that throws leaves the canvas still due for drawing.
  stale_ = false;
}

QImage LayoutPreview::shown_picture() const {
  if (!content_) return QImage();
  EnsureDrawn();
  // A copy, so that setting the ratio leaves the canvas's own image as paintEvent expects it.
  QImage image = canvas_->image().copy();
  image.setDevicePixelRatio(devicePixelRatioF());
  return image;
}

QSize LayoutPreview::sizeHint() const {
  return {kWidth + kGap + SideWidth(), kHeight};
}

QSize LayoutPreview::minimumSizeHint() const {
  const QSize side = side_column_->minimumSizeHint();
  return {kLeastPictureWidth + kGap + SideWidth(),
          std::max(side.height(), kLeastPictureWidth * kHeight / kWidth)};
}

void LayoutPreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QRect picture = PictureRect();
  // QRect::right() is the last column inside the rectangle, hence the 1: a picture 305 wide ends
  // at 304 and the column starts at 313.
  const int left = picture.right() + 1 + kGap;
  side_column_->setGeometry(left, 0, std::max(0, width() - left), height());
}

void LayoutPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (!content_) return;
  EnsureDrawn();
  // One device pixel of the canvas to one of the screen.
  const QImage& image = canvas_->image();
  // Only the corner of PictureRect is used. Its rounded-down size would squeeze the image, 305 for
  // 305.6 in the case above, and blur its lines.
  painter.drawImage(QRectF(PictureRect().topLeft(),
                           QSizeF(image.size()) / devicePixelRatioF()),
                    image, QRectF(image.rect()));
}

}  // namespace mironea
