// The settings dialog: which dimensions the diagram shows, the colour of the
// pieces, and the reduction of each sheet's sides.
#pragma once

#include <QFrame>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "core/settings.h"
#include "platform/controls.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class MainWindow;

// A colour swatch: a panel with a bevel, chosen with the mouse only.
class ColourSwatch : public QFrame {
 public:
  ColourSwatch(QWidget* parent, mironea::Color color);
  mironea::Color color() const { return color_; }
  // Both bevels raised, or both lowered (sunken).
  void SetLowered(bool lowered);
  bool lowered() const { return frameShadow() == QFrame::Sunken; }
  std::function<void(ColourSwatch*)> OnClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  mironea::Color color_;
};

class SettingsDialog : public QWidget {
 public:
  explicit SettingsDialog(MainWindow* main_window);
  ~SettingsDialog() override;

  QGroupBox* dimension_box;
  QCheckBox* show_sheet_size;
  QCheckBox* show_margins;
  QCheckBox* show_bleeds;
  QGroupBox* colour_box;
  std::array<ColourSwatch*, 8> swatches;
  QGroupBox* adjust_box;
  mironea::ListBox* sheet_list;
  QLineEdit* sheet_name;
  QLabel* long_caption;
  QLineEdit* long_size;
  QComboBox* long_reduction;
  QLabel* short_caption;
  QLineEdit* short_size;
  QComboBox* short_reduction;
  QPushButton* apply_button;   // 設定
  QPushButton* cancel_button;  // キャンセル

  // The working copy.
  int32_t color_index = 0;
  mironea::AdjustTable adjust{};

  // The user pressed 設定: the working copy becomes the live settings, is
  // saved to "data", and the diagram is drawn again.
  void Apply();
  // The user pressed キャンセル or closed the dialog: nothing changes.
  void Cancel();
  // The user clicked a swatch: it becomes the pieces' colour.
  void PickSwatch(ColourSwatch* sender);
  // Opening the dialog: the swatch of the live settings shows lowered.
  void ClearSwatches();
  // Opening the dialog or changing a reduction: the list is written again
  // from the working copy.
  void FillSheetList();
  // The user selected a line of the list: its name, sizes and reductions
  // show below it.
  void ShowSheet();
  // The user chose a reduction of the long or the short side.
  void ReduceLong();
  void ReduceShort();
  // The user pressed a key in a display-only control: it is discarded.
  void SwallowKey(QWidget* sender, char& key);
  void SwallowKey(QWidget* sender, int& key);

  // The text of line i of the adjustment list under the working copy.
  QString LineText(int i) const;

  // The swatch shown selected, and the selected line of the adjustment list
  // (-1 for none; always -1 while the dialog is hidden).
  ColourSwatch* selected_swatch() const { return selected_swatch_; }
  int32_t selected_row() const { return selected_row_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  // Stores a picker's reduction for the selected line and rebuilds the list.
  void PickerChange(QComboBox* picker, int32_t mironea::AdjustPair::*side);
  // Selects a line as the program, without running the selection handler.
  void SelectLineQuietly(int row);

  MainWindow* main_window_;
  ColourSwatch* selected_swatch_ = nullptr;
  int32_t selected_row_ = -1;
};

// The main window's settings dialog, built the first time it is asked for
// and deleted with the main window.
SettingsDialog* SettingsDialogOf(MainWindow* window);
