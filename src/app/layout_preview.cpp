// The preview of one row of 用紙比較.
#include "layout_preview.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/catalogue.h"
#include "core/errors.h"
#include "diagram/grain_arrow.h"
#include "diagram/optimum_sheet.h"
#include "platform/utf8.h"

namespace mironea {

std::string PreviewCaption(const ComparisonRow& row, bool mixed) {
  std::string text = std::string(ban_names.at(row.ban)) + " " +
                     std::string(sai_names.at(row.sai)) + " ";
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
    case Outcome::kRefused:
      break;
  }
  return text + row.refusal;
}

LayoutPreview::LayoutPreview(QWidget* parent)
    : QWidget(parent), caption_(new QLabel(this)) {
  setObjectName("preview");
  setAccessibleName(QStringLiteral("面付のプレビュー"));
  setMinimumHeight(120);
  caption_->setObjectName("preview_caption");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(caption_);
  layout->addStretch(1);
}

QString LayoutPreview::caption() const { return caption_->text(); }

void LayoutPreview::Show(const std::optional<PreviewContent>& content) {
  if (!content) {
    drawn_.reset();
    picture_ = QImage();
    caption_->clear();
    setToolTip(QString());
    update();
    return;
  }
  const ComparisonRow& row = content->row;
  const bool mixed = content->use_optimum && row.optimum_pays();
  const Drawn now{content->computed, row.order(), row.optimum.get(), mixed,
                  content->fibres_across};
  if (drawn_ == now) return;
  drawn_ = now;
  ClearSheet(canvas_);
  if (mixed) {
    DrawOptimumSheet(canvas_, content->input, *row.optimum, content->options);
  } else {
    // The grid as the output command draws it; a refused one (too many
    // pieces) shows the blank sheet.
    try {
      DrawSheet(canvas_, content->input, ComputeLayout(content->input),
                content->options);
    } catch (const Exception&) {
    }
  }
  // The grain as an arrow in the corner, when the whole sheets' is given.
  if (content->fibres_across) DrawGrainArrow(canvas_, *content->fibres_across);
  setToolTip(content->fibres_across
                 ? QStringLiteral("左下の矢印は紙の目（繊維の向き）")
                 : QString());
  // The canvas is kept and drawn on again; the picture shown is a copy, so
  // that one handed out stays as it was.
  picture_ = canvas_.image().copy();
  caption_->setText(FromUtf8(PreviewCaption(row, mixed)));
  update();
}

QSize LayoutPreview::sizeHint() const {
  return {RasterCanvas::kDefaultWidth / 2,
          RasterCanvas::kDefaultHeight / 2 + caption_->sizeHint().height()};
}

QRect LayoutPreview::PictureArea() const {
  const int top = caption_->geometry().bottom() + 1;
  return QRect(0, top, width(), std::max(0, height() - top));
}

void LayoutPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (picture_.isNull()) return;
  const QRect area = PictureArea();
  const QSize size = picture_.size().scaled(area.size(), Qt::KeepAspectRatio);
  const QRect target(QPoint(area.left() + (area.width() - size.width()) / 2,
                            area.top() + (area.height() - size.height()) / 2),
                     size);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, picture_);
}

}  // namespace mironea
