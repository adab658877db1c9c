// 用紙比較's preview: one row's layout drawn by the diagram code at the
// size it is shown at (never a picture shrunk after drawing), as large as
// the preview's height lets it be up to the main diagram's 680 x 510, with
// a column beside it: the caption that names the row and its blocks (構成
// whole), and below it whatever the window puts there.
#pragma once

#include <QImage>
#include <QWidget>
#include <memory>
#include <optional>

#include "core/comparison.h"
#include "core/layout.h"
#include "core/sides.h"
#include "diagram/sheet.h"

class QLabel;
class QVBoxLayout;

namespace mironea {

class Canvas;
class ScaledCanvas;

// What the preview draws: the row, the input its fields read as on the
// row's sheet, whether its optimum is drawn where mixing pays (最適面付で
// 計算), the diagram's options and the grain when the whole sheets' is given.
// computed names the table's computation the row belongs to, so that the
// same row of the same computation is not drawn again.
struct PreviewContent {
  ComparisonRow row;
  LayoutInput input;
  // How the sheet is printed: 打ち返し and くわえ替え draw it mirrored.
  PrintMethod method = PrintMethod::kSheetwise;
  SideColours colours = {};
  bool use_optimum = true;
  DrawOptions options;
  std::optional<bool> fibres_across;
  int computed = 0;
};

class LayoutPreview : public QWidget {
 public:
  // The main diagram's size, the largest the picture is drawn at.
  static constexpr int kWidth = 680;
  static constexpr int kHeight = 510;

  explicit LayoutPreview(QWidget* parent);
  ~LayoutPreview() override;

  // Draws the content, unless it is what is shown already; none leaves the
  // preview blank.
  void Show(const std::optional<PreviewContent>& content);
  // The row's layout as the main diagram would draw it, 680 x 510; null
  // when blank.
  QImage picture() const;
  // The picture as shown, drawn at its size in device pixels (its device
  // pixel ratio the screen's); null when blank.
  QImage shown_picture() const;
  // Where the picture lies in the preview.
  QRect PictureRect() const;
  QString caption() const;
  // The column beside the picture, below the caption, for the window's
  // own lines and buttons.
  QVBoxLayout* side() const { return side_layout_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  // The width of the column beside the picture.
  int SideWidth() const;
  // The scale in device pixels of the picture to the main diagram's size:
  // as large as the room lets it be, at most 1 on a screen of 100 %, and
  // a whole number of device pixels across.
  double Scale() const;
  void Draw(Canvas& canvas) const;
  // Draws the shown picture again when the content or the size changed.
  void EnsureDrawn() const;

  QLabel* caption_;
  QWidget* side_column_;
  QVBoxLayout* side_layout_;
  std::optional<PreviewContent> content_;
  // The picture at its shown size, drawn when first needed after a change.
  mutable std::unique_ptr<ScaledCanvas> canvas_;
  mutable bool stale_ = true;
  mutable QImage natural_;  // picture() drawn once for the same content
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

// What the preview says beside the picture: that caption, then what is
// drawn, whole: the blocks as 構成 names them ("構成 90°回転 17×1 /
// そのまま 5×11 / 90°回転 10×7") or the grid ("列×行 11×12"), and with the
// grid the optimum that it does not draw where mixing pays ("最適面付
// 142面 構成 …").
std::string PreviewCaptionLines(const ComparisonRow& row, bool mixed);

}  // namespace mironea
