// TForm1: the main window with the sheet pickers, the eight input fields,
// the output command and the diagram.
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

class TForm2;
namespace mironea {
class DiagramMenu;
}

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* owner = nullptr);
  ~TForm1() override;

  // Sheet choice.
  QGroupBox* GroupBox3;
  QComboBox* CB_ban;
  QComboBox* CB_sai;
  mironea::PictureBox* Image2;
  // Product.
  QGroupBox* GroupBox1;
  QLineEdit* Ed_s_tate;
  QLineEdit* Ed_s_yoko;
  QLineEdit* Ed_d_tate;
  QLineEdit* Ed_d_yoko;
  QCheckBox* CB_Hanten;
  // Margins.
  QGroupBox* GroupBox2;
  QLineEdit* Ed_k;
  QLineEdit* Ed_kj;
  QLineEdit* Ed_left;
  QLineEdit* Ed_right;
  // Output command, banner and diagram.
  QPushButton* Button1;
  mironea::PictureBox* Image3;
  mironea::PictureBox* Image1;
  // The diagram's context menu and tooltip, with the last run's summary.
  mironea::DiagramMenu* PopupMenu1;
  // Menu.
  QMenuBar* MainMenu1;
  QAction* N1;  // 設定
  QAction* N2;  // 印刷, always disabled

  // The live settings, used by the output command and edited by the
  // settings dialog.
  mironea::SettingsRecord settings;
  // The settings dialog, set once it exists.
  TForm2* Form2 = nullptr;

  // The diagram's picture and drawing state.
  mironea::RasterCanvas& canvas() { return canvas_; }

  // Handlers.
  void CB_saiChange();
  void Edit_KeyPress(QWidget* sender, char& key);
  void Edit_Change(QWidget* sender);
  void Edit_Exit(QWidget* sender);
  void Button1Click();
  void N1Click();

  // The eight fields in the order the enabling rule examines them.
  std::array<QLineEdit*, 8> Fields() const;

 protected:
  // A disabled window (while the settings dialog is open) cannot be closed.
  void closeEvent(QCloseEvent* event) override;

 private:
  QLineEdit* MakeEdit(QWidget* parent, int left, int top, const char* text);
  void BuildControls();

  mironea::RasterCanvas canvas_;
};
