// Speed of drawing a layout into the diagram with the raster canvas.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QtGlobal>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/layout.h"
#include "diagram/glyphs.h"
#include "diagram/recording_canvas.h"
#include "diagram/sheet.h"
#include "platform/qt_pictures.h"
#include "platform/raster_canvas.h"

namespace mironea {
namespace {

// Text needs a running QGuiApplication; one is made on first use,
// headless unless the caller chose a platform.
void EnsureGuiApplication() {
  static std::unique_ptr<QGuiApplication> app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static char name[] = "mironea_bench";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
  }();
}

void DrawLayout(benchmark::State& state, const LayoutInput& in) {
  EnsureGuiApplication();
  const LayoutResult res = ComputeLayout(in);
  RasterCanvas canvas;
  const DrawOptions all;  // every annotation, white pieces
  for (auto _ : state) {
    ClearSheet(canvas);
    DrawSheet(canvas, in, res, all);
    benchmark::DoNotOptimize(canvas.bitmap().data());
  }
  state.counters["pieces"] = static_cast<double>(res.pieces.size());
}

// The card 91 x 55 on 四六判 全紙: 132 pieces and 27 texts.
const LayoutInput kCard{91, 55, 3, 3, 15, 1, 1, 1, 1091, 788};

void BM_DrawCard(benchmark::State& state) { DrawLayout(state, kCard); }
BENCHMARK(BM_DrawCard)->Unit(benchmark::kMicrosecond);

// What the card's drawing cannot go below with Qt's own painter: the same
// primitives, recorded once, replayed with a fill of the picture, two
// fillRect per rectangle (the outline's colour, then the inside), drawImage
// for the glyphs and texts laid out beforehand as QStaticText.
void BM_DrawCardFloor(benchmark::State& state) {
  EnsureGuiApplication();
  const LayoutResult res = ComputeLayout(kCard);
  RecordingCanvas recorder;
  ClearSheet(recorder);
  DrawSheet(recorder, kCard, res, DrawOptions{});

  struct Step {
    CanvasOp::Kind kind;
    QRect outer;
    QRect inner;
    QColor first;
    QColor second;
    QPoint at;
    QRect src;
    size_t text = 0;
  };
  std::vector<Step> steps;
  std::vector<QStaticText> texts;
  std::vector<QFont> fonts;
  RasterCanvas state_of;  // the drawing state and its fonts, as replayed
  const auto qrect = [](const Rect& r) {
    return QRect(r.l, r.t, r.r - r.l, r.b - r.t);
  };
  for (const CanvasOp& op : recorder.ops()) {
    switch (op.kind) {
      case CanvasOp::Kind::kPenColor:
        state_of.SetPenColor(op.value);
        break;
      case CanvasOp::Kind::kBrushColor:
        state_of.SetBrushColor(op.value);
        break;
      case CanvasOp::Kind::kFontColor:
        state_of.SetFontColor(op.value);
        break;
      case CanvasOp::Kind::kFontSize:
        state_of.SetFontSize(static_cast<int>(op.value));
        break;
      case CanvasOp::Kind::kFill:
        steps.push_back(
            {op.kind, qrect(op.rect), {}, ToQColor(state_of.brush_color())});
        break;
      case CanvasOp::Kind::kRectangle:
        steps.push_back(
            {op.kind, qrect(op.rect), qrect(op.rect).adjusted(1, 1, -1, -1),
             ToQColor(state_of.pen_color()), ToQColor(state_of.brush_color())});
        break;
      case CanvasOp::Kind::kGlyph:
        steps.push_back({.kind = op.kind,
                         .at = QPoint(op.rect.l, op.rect.t),
                         .src = qrect(op.src)});
        break;
      case CanvasOp::Kind::kText: {
        QStaticText text(QString::fromStdString(op.text));
        text.setTextFormat(Qt::PlainText);
        const QFont font = state_of.CurrentFont();
        text.prepare(QTransform(), font);
        texts.push_back(text);
        fonts.push_back(font);
        steps.push_back({.kind = op.kind,
                         .first = ToQColor(state_of.font_color()),
                         .at = QPoint(op.x, op.y),
                         .text = texts.size() - 1});
        break;
      }
    }
  }
  QImage image(RasterCanvas::kDefaultWidth, RasterCanvas::kDefaultHeight,
               QImage::Format_RGB32);
  const QImage glyphs = ToQImage(YajiBitmap());
  QPainter painter(&image);
  for (auto _ : state) {
    for (const Step& s : steps) {
      switch (s.kind) {
        case CanvasOp::Kind::kFill:
          painter.fillRect(s.outer, s.first);
          break;
        case CanvasOp::Kind::kRectangle:
          painter.fillRect(s.outer, s.first);
          if (!s.inner.isEmpty()) painter.fillRect(s.inner, s.second);
          break;
        case CanvasOp::Kind::kGlyph:
          painter.drawImage(s.at, glyphs, s.src);
          break;
        case CanvasOp::Kind::kText:
          painter.setFont(fonts[s.text]);
          painter.setPen(s.first);
          painter.drawStaticText(s.at, texts[s.text]);
          break;
        default:
          break;
      }
    }
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["texts"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_DrawCardFloor)->Unit(benchmark::kMicrosecond);

// 0.4 x 0.3 mm on ハトロン判 全紙 (1200 x 900) with no bleed or margins:
// 3,000 x 3,000 pieces and about 6,000 gutter texts.
void BM_DrawNineMillionPieces(benchmark::State& state) {
  DrawLayout(state, LayoutInput{0.4, 0.3, 0, 0, 0, 0, 0, 0, 1200, 900});
}
BENCHMARK(BM_DrawNineMillionPieces)->Unit(benchmark::kMillisecond);

// Peak resident memory of the process: the kernel's high-water mark, which
// writing 5 to clear_refs resets to the present size.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

double PeakMemoryMiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      double kib = 0;
      status >> kib;
      return kib / 1024.0;
    }
  }
  return 0;
}

// What the output command does for the eight field texts on 四六判 全紙:
// read the fields, count the layout, clear the diagram and draw it. The
// peak memory of the process during the runs is reported as a counter, to
// compare the dense layouts with the card.
void Answer(benchmark::State& state, const FieldTexts& fields) {
  EnsureGuiApplication();
  RasterCanvas canvas;
  const AdjustTable adjust{};
  ResetPeakMemory();
  int64_t pieces = 0;
  for (auto _ : state) {
    ClearSheet(canvas);
    const std::optional<LayoutInput> in =
        ReadLayoutInput(fields, false, 0, 0, adjust);
    if (!in) {
      state.SkipWithError("the fields give no layout");
      return;
    }
    const LayoutResult res = ComputeLayout(*in);
    DrawSheet(canvas, *in, res, DrawOptions{});
    pieces = res.pieces.size();
    benchmark::DoNotOptimize(canvas.bitmap().data());
  }
  state.counters["pieces"] = static_cast<double>(pieces);
  state.counters["peak_MiB"] = PeakMemoryMiB();
}

// The card 91 x 55 typed into the fields.
void BM_AnswerCard(benchmark::State& state) {
  Answer(state, {"55", "91", "3", "3", "15", "1", "1", "1"});
}
BENCHMARK(BM_AnswerCard)->Unit(benchmark::kMillisecond);

// 天地 0.1, 左右 600, no bleed and a gripper of -999000: one column of
// 9,997,880 rows, nearly all of them and their gutter texts far outside
// the picture.
void BM_AnswerDenseRows(benchmark::State& state) {
  Answer(state, {"0.1", "600", "0", "0", "-999000", "1", "1", "1"});
}
BENCHMARK(BM_AnswerDenseRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same turned on its side: 左右 0.1 and a left margin of -998700 give
// one row of 9,997,900 columns.
void BM_AnswerDenseColumns(benchmark::State& state) {
  Answer(state, {"600", "0.1", "0", "0", "15", "1", "-998700", "1"});
}
BENCHMARK(BM_AnswerDenseColumns)->Unit(benchmark::kMillisecond)->UseRealTime();

// 0.3 x 0.4 mm with no bleed or margins: 2,727 x 2,626 pieces, every one
// inside the picture and less than a pixel wide.
void BM_AnswerSevenMillionPieces(benchmark::State& state) {
  Answer(state, {"0.3", "0.4", "0", "0", "0", "0", "0", "0"});
}
BENCHMARK(BM_AnswerSevenMillionPieces)->Unit(benchmark::kMillisecond);

// 2 x 2 mm with no bleed or margins: 545 x 394 pieces of one pixel, each
// of them drawn.
void BM_AnswerPiecesOfAPixel(benchmark::State& state) {
  Answer(state, {"2", "2", "0", "0", "0", "0", "0", "0"});
}
BENCHMARK(BM_AnswerPiecesOfAPixel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mironea
