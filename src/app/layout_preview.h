// 用紙比較's preview: one row's layout drawn by the diagram code into a
// picture of the main diagram's size, shown scaled to fit below a caption
// that names the row.
#pragma once

#include <QImage>
#include <QWidget>
#include <optional>

#include "core/comparison.h"
#include "core/layout.h"
#include "diagram/sheet.h"
#include "platform/raster_canvas.h"

class QLabel;

namespace mironea {

// What the preview draws: the row, the input its fields read as on the
// row's sheet, whether its optimum is drawn where mixing pays (最適面付で
// 計算), the diagram's options and the grain when the whole sheets' is given.
// computed names the table's computation the row belongs to, so that the
// same row of the same computation is not drawn again.
struct PreviewContent {
  ComparisonRow row;
  LayoutInput input;
  bool use_optimum = true;
  DrawOptions options;
  std::optional<bool> fibres_across;
  int computed = 0;
};

class LayoutPreview : public QWidget {
 public:
  explicit LayoutPreview(QWidget* parent);

  // Draws the content, unless it is what is shown already; none leaves the
  // preview blank.
  void Show(const std::optional<PreviewContent>& content);
  // The picture shown, null when blank.
  const QImage& picture() const { return picture_; }
  QString caption() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  // The area the picture is scaled into: below the caption.
  QRect PictureArea() const;

  QLabel* caption_;
  RasterCanvas canvas_;
  QImage picture_;
  // What was drawn last: the computation, the row, the optimum it drew
  // and the settings it drew with.
  struct Drawn {
    int computed;
    int order;
    const OptimumLayout* optimum;
    bool mixed;
    std::optional<bool> fibres_across;
    bool operator==(const Drawn&) const = default;
  };
  std::optional<Drawn> drawn_;
};

// The caption of a row: "四六判 全紙 90°回転 136面", "四六判 全紙
// そのまま・90°回転 142面" where its optimum is drawn (with "（2分割まで）"
// while its exact search runs), "四六判 全紙 そのまま 面付不可".
std::string PreviewCaption(const ComparisonRow& row, bool mixed);

}  // namespace mironea
