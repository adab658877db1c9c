// The main window: the sheet pickers, the eight size fields, the output
// button and the diagram.
#pragma once

#include <QMainWindow>
#include <array>

#include "core/layout.h"
#include "core/settings.h"
#include "platform/picture_box.h"
#include "platform/raster_canvas.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;

class SettingsDialog;
namespace mironea {
class ComparisonWindow;
class DiagramMenu;
}

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* owner = nullptr);
  ~MainWindow() override;

  // Sheet choice.
  QGroupBox* sheet_box;
  QComboBox* series_picker;
  QComboBox* cut_picker;
  mironea::PictureBox* cut_thumbnail;
  // Product.
  QGroupBox* product_box;
  QLineEdit* product_height;
  QLineEdit* product_width;
  QLineEdit* bleed_height;
  QLineEdit* bleed_width;
  QCheckBox* turn_box;
  // Margins.
  QGroupBox* margin_box;
  QLineEdit* gripper_margin;
  QLineEdit* tail_margin;
  QLineEdit* left_margin;
  QLineEdit* right_margin;
  // Output command, banner and diagram.
  QPushButton* output_button;
  mironea::PictureBox* banner;
  mironea::PictureBox* diagram;
  // The diagram's context menu and tooltip, with the last run's summary.
  mironea::DiagramMenu* diagram_menu;
  // 用紙比較… with Ctrl+T, in the diagram's menu; the comparison window
  // once it has been opened.
  QAction* comparison_action;
  mironea::ComparisonWindow* comparison_window = nullptr;
  // Menu.
  QMenuBar* menu_bar;
  QAction* settings_action;  // 設定
  QAction* print_action;     // 印刷, always disabled

  // The live settings, used by the output command and edited by the
  // settings dialog.
  mironea::SettingsRecord settings;
  // Where the settings are loaded from and saved to, taken at start-up.
  const std::filesystem::path settings_file = mironea::SettingsFilePath();
  // The settings dialog, set once it exists.
  SettingsDialog* settings_dialog = nullptr;

  // The diagram's picture and drawing state.
  mironea::RasterCanvas& canvas() { return canvas_; }

  // The user chose a cut: the thumbnail shows where it lies in the sheet.
  void ShowCutThumbnail();
  // The user typed a character into a field: only digits, the point and
  // Backspace pass (key becomes 0 to cancel it).
  void FilterFieldKey(QWidget* sender, char& key);
  // A field's text changed: 出力 is enabled once no field is empty.
  void UpdateOutputEnabled(QWidget* sender);
  // The user left a field for another control: its value is rounded down to
  // one decimal.
  void RoundDownField(QWidget* sender);
  // The user pressed 出力: the layout is computed and drawn.
  void ShowLayout();
  // The user chose 設定 in the menu: the settings dialog opens.
  void OpenSettings();

  // The eight fields in the order the enabling rule examines them.
  std::array<QLineEdit*, 8> Fields() const;

 signals:
  // The output command ran to its end: drawn, or stopped early.
  void OutputDone();

 protected:
  // A disabled window (while the settings dialog is open) cannot be closed.
  void closeEvent(QCloseEvent* event) override;

 private:
  QLineEdit* MakeEdit(QWidget* parent, int left, int top, const char* text);
  void BuildControls();

  mironea::RasterCanvas canvas_;
};
