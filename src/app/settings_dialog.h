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
class QPushButton;

namespace mironea {

// A colour swatch: a panel with a bevel, chosen with the mouse only.
class ColourSwatch : public QFrame {
 public:
  ColourSwatch(QWidget* parent, Color color);
  Color color() const { return color_; }
  // Both bevels raised, or both lowered (sunken).
  void SetLowered(bool lowered);
  bool lowered() const { return frameShadow() == QFrame::Sunken; }
  std::function<void(ColourSwatch*)> OnClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Color color_;
};

class SettingsDialog : public QWidget {
  Q_OBJECT

 public:
  // A window of its own, kept in front of owner; hidden until shown.
  explicit SettingsDialog(QWidget* owner);
  ~SettingsDialog() override;

  // Opening: the controls and the working copy show the live settings; no
  // line of the list is selected.
  void Load(const SettingsRecord& live);
  // The settings as the dialog shows them now: the check boxes, the chosen
  // swatch's colour and index, and the reductions.
  SettingsRecord WorkingCopy() const;
  // Closing: the dialog hides and forgets its selected line.
  void Dismiss();
  // The swatch of the loaded settings shows lowered, the others raised.
  void ClearSwatches();

  // The text of line i of the adjustment list under the working copy.
  QString LineText(int i) const;

  // The swatch shown selected, and the selected line of the adjustment list
  // (-1 for none; always -1 while the dialog is hidden).
  ColourSwatch* selected_swatch() const { return selected_swatch_; }
  int32_t selected_row() const { return selected_row_; }

 signals:
  // The user pressed 設定.
  void ApplyChosen();
  // The user pressed キャンセル or closed the dialog.
  void CancelChosen();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  // The user clicked a swatch: it becomes the pieces' colour.
  void PickSwatch(ColourSwatch* sender);
  // Opening the dialog or changing a reduction: the list is written again
  // from the working copy.
  void FillSheetList();
  // The user selected a line of the list: its name, sizes and reductions
  // show below it.
  void ShowSheet();
  // The user chose a reduction of the long or the short side.
  void ReduceLong();
  void ReduceShort();
  // Stores a picker's reduction for the selected line and rebuilds the list.
  void PickerChange(QComboBox* picker, int32_t AdjustPair::*side);
  // Selects a line as the program, without running the selection handler.
  void SelectLineQuietly(int row);
  // The user pressed a key in a display-only control: it is discarded.
  static void SwallowKey(char& key);
  static void SwallowKey(int& key);

  QGroupBox* dimension_box_;
  QCheckBox* show_sheet_size_;
  QCheckBox* show_margins_;
  QCheckBox* show_bleeds_;
  QGroupBox* colour_box_;
  std::array<ColourSwatch*, 8> swatches_;
  QGroupBox* adjust_box_;
  ListBox* sheet_list_;
  QLineEdit* sheet_name_;
  QLabel* long_caption_;
  QLineEdit* long_size_;
  QComboBox* long_reduction_;
  QLabel* short_caption_;
  QLineEdit* short_size_;
  QComboBox* short_reduction_;
  QPushButton* apply_button_;   // 設定
  QPushButton* cancel_button_;  // キャンセル

  // The settings loaded at opening, and the working copy's colour and
  // reductions.
  SettingsRecord live_;
  int32_t color_index_ = 0;
  AdjustTable adjust_{};
  ColourSwatch* selected_swatch_ = nullptr;
  int32_t selected_row_ = -1;
};

}  // namespace mironea
