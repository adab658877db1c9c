// TForm2: the settings dialog with the display options, the colour
// swatches and the sheet size adjustment list.
#pragma once

#include <QFrame>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "core/settings.h"
#include "platform/forms.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TForm1;

// A colour swatch: a panel with a bevel, chosen with the mouse only.
class TPanel : public QFrame {
 public:
  TPanel(QWidget* parent, mironea::Color color);
  mironea::Color color() const { return color_; }
  // Both bevels raised, or both lowered (sunken).
  void SetLowered(bool lowered);
  bool lowered() const { return frameShadow() == QFrame::Sunken; }
  std::function<void(TPanel*)> OnClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  mironea::Color color_;
};

// The swatch shown selected, and the selected line of the adjustment list
// (-1 for none; always -1 while the dialog is hidden).
extern TPanel* sel_panel;
extern int32_t sel_row;

class TForm2 : public QWidget {
 public:
  explicit TForm2(TForm1* form1);
  ~TForm2() override;

  QGroupBox* GroupBox1;
  QCheckBox* CB_Kami;
  QCheckBox* CB_Kuwae;
  QCheckBox* CB_Dobu;
  QGroupBox* GroupBox2;
  std::array<TPanel*, 8> Panels;  // Panel1 .. Panel8
  QGroupBox* GroupBox3;
  mironea::ListBox* ListBox1;
  QLineEdit* Ed_disp;
  QLabel* Label2;
  QLineEdit* Ed_long;
  QComboBox* CB_long;
  QLabel* Label1;
  QLineEdit* Ed_short;
  QComboBox* CB_short;
  QPushButton* Button2;  // 設定 (apply)
  QPushButton* Button1;  // キャンセル

  // The working copy.
  int32_t color_index = 0;
  mironea::AdjustTable adjust{};

  void Button2Click();
  void Button1Click();
  void FormClose();
  void Panel1Click(TPanel* sender);
  void PanelReset();
  void ListBox1Fill();
  void ListBox1Click();
  void CB_longChange();
  void CB_shortChange();
  void Ed_dispKeyPress(QWidget* sender, char& key);
  void Ed_dispKeyDown(QWidget* sender, int& key);

  // The text of line i of the adjustment list under the working copy.
  QString LineText(int i) const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  // Stores a picker's reduction for the selected line and rebuilds the list.
  void PickerChange(QComboBox* picker, int32_t mironea::AdjustPair::*side);
  // Selects a line as the program, without running the selection handler.
  void SelectLineQuietly(int row);

  TForm1* Form1;
};
