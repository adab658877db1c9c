// The main window: the sheet pickers, the eight size fields, the output
// button and the diagram. It owns the settings dialog and 用紙比較, hands
// them values and takes back what they announce.
#pragma once

#include <QMainWindow>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/layout.h"
#include "core/settings.h"
#include "diagram/sheet.h"
#include "job_sheet_commands.h"
#include "platform/application.h"
#include "platform/raster_canvas.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenuBar;
class QPushButton;

namespace mironea {

class ComparisonWindow;
class DiagramMenu;
class PictureBox;
class SettingsDialog;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* owner = nullptr);
  ~MainWindow() override;

  // The live settings, used by the output command and edited through the
  // settings dialog.
  const SettingsRecord& settings() const { return settings_; }
  // Where the settings are loaded from and saved to, taken at start-up.
  const std::filesystem::path& settings_file() const { return settings_file_; }
  // The diagram's picture and drawing state, made when first needed: until
  // then (up to the first frame) the diagram shows as blank white.
  RasterCanvas& canvas();

  // What the window asks to be laid out now: the eight field texts, the
  // turn switch, the pickers and the sheet reductions of the settings.
  LayoutRequest Request() const;

  // The user chose a cut: the thumbnail shows where it lies in the sheet.
  void ShowCutThumbnail();
  // The user typed a character into a field: only digits, the point and
  // Backspace pass (key becomes 0 to cancel it).
  static void FilterFieldKey(char& key);
  // A field's text changed: 出力 is enabled once no field is empty.
  void UpdateOutputEnabled();
  // The user left a field for another control: its value is rounded down to
  // one decimal.
  void RoundDownField(QLineEdit* field);
  // The user pressed 出力: the layout is computed and drawn.
  void ShowLayout();
  // What the live settings ask the diagram to draw, and in which colour.
  DrawOptions DrawOptionsNow() const;
  // The user chose 設定 in the menu: the settings dialog opens with the live
  // settings, and this window takes no input until it closes.
  void OpenSettings();
  // The user pressed 設定 in the dialog: its working copy becomes the live
  // settings and is saved to "data", the diagram is drawn again when 出力 is
  // enabled, this window takes input again and the dialog hides; a failed
  // save is reported last.
  void ApplySettings();
  // 用紙比較… or Ctrl+T: the comparison is recomputed and shown beside this
  // window.
  void OpenComparison();

  // The window's controls that the first frame does not show (the pickers'
  // drop-down lists, the diagram's canvas; the toolkit's plugins are found
  // again from then on): the window completes them once that frame is on the
  // screen, or before the first key or click that comes sooner. Does
  // nothing the second time.
  void CompleteControls();
  bool controls_complete() const { return controls_complete_; }

  // The settings dialog, built the first time it is asked for (the program
  // asks once the first frame is on the screen), and the dialog or null.
  SettingsDialog* EnsureSettingsDialog();
  SettingsDialog* settings_dialog() const { return settings_dialog_; }
  // The comparison window once it has been built, or null.
  ComparisonWindow* comparison_window() const { return comparison_window_; }

 signals:
  // What Request() returns may have changed: a field, the turn switch, a
  // picker or the settings.
  void RequestChanged();

 protected:
  // A disabled window (while the settings dialog is open) cannot be closed.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void BuildFields();
  // The user pressed キャンセル or closed the dialog.
  void SettingsClosed();
  // While the settings dialog is open, neither this window nor 用紙比較 takes
  // input.
  void SetWindowsEnabled(bool enabled);
  // The settings dialog closed: this window takes the focus again.
  void TakeFocusBack();
  // A row chosen in 用紙比較 becomes this window's sheet and orientation.
  void TakeSheet(int ban, int sai, bool turned);
  // Texts into the fields as if typed (a press's margins chosen in
  // 用紙比較): those that differ change, and the window follows them once.
  void TakeFieldTexts(const FieldTexts& texts);
  // 用紙比較's inputs from one start to the next: mironea.ini beside data.
  std::filesystem::path IniFile() const;
  ComparisonWindow* BuildComparison();
  void SetOutputEnabled(bool enabled);
  // 面付指示書を印刷… and 面付指示書をPDFに保存… in the diagram's menu: the
  // page of the layout drawn last, with 用紙比較's run, paper and grain.
  std::optional<JobSheetRequest> DrawnJobSheet();
  JobSheetCommands& JobSheet();

  // Sheet choice.
  QGroupBox* sheet_box_;
  QComboBox* series_picker_;
  QComboBox* cut_picker_;
  PictureBox* cut_thumbnail_;
  // Product and margins; the eight fields in the order of the field table.
  QGroupBox* product_box_;
  QGroupBox* margin_box_;
  std::array<QLineEdit*, 8> fields_;
  QCheckBox* turn_box_;
  // Output command, banner and diagram.
  QPushButton* output_button_;
  PictureBox* banner_;
  PictureBox* diagram_;
  // The diagram's context menu and tooltip, with the last run's summary.
  DiagramMenu* diagram_menu_;
  // 用紙比較… with Ctrl+T, in the diagram's menu.
  QAction* comparison_action_;
  // 面付指示書を印刷… and 面付指示書をPDFに保存…, in the diagram's menu
  // once a run has drawn.
  QAction* job_sheet_print_action_;
  QAction* job_sheet_action_;
  // The job's fields of this session and the folder saved into last,
  // with the code that prints and saves the page: loaded at the first
  // command (Qt's print support with it), then kept.
  std::unique_ptr<JobSheetCommands> job_sheet_;
  // Menu.
  QMenuBar* menu_bar_;
  QAction* settings_action_;  // 設定
  QAction* print_action_;     // 印刷, always disabled

  // No image format plugin is loaded for the first frame.
  PluginsSetAside plugins_set_aside_;
  SettingsRecord settings_;
  const std::filesystem::path settings_file_ = SettingsFilePath();
  // The tool windows, built on demand and deleted with this window.
  SettingsDialog* settings_dialog_ = nullptr;
  ComparisonWindow* comparison_window_ = nullptr;

  std::unique_ptr<RasterCanvas> canvas_;
  bool controls_complete_ = false;
};

}  // namespace mironea
