// 用紙比較's part of the shop and of the printing: shop.ini as read (what
// it could not read, for the line below the table), 印刷機 (指定なし, then
// the shop's presses) and 登録…, which opens 印刷機・用紙の登録 and reads the
// file anew once it is written; 色数 表 and 裏 and 刷り方, offering only the
// methods that apply: none for one side, 両面機 on a perfector alone.
#pragma once

#include <QString>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/comparison.h"
#include "core/shop.h"
#include "core/sides.h"

class QComboBox;
class QPushButton;

namespace mironea {

class ComparisonShop : public QWidget {
  Q_OBJECT

 public:
  // The shop of the file given; none when the path is empty.
  ComparisonShop(QWidget* parent, std::filesystem::path file);

  const Shop& shop() const { return reading_.shop; }
  // The press chosen, or none.
  std::optional<Press> press() const;
  // Its name, as mironea.ini keeps it; empty for none.
  std::string press_name() const;
  // Chooses the press of a name, as mironea.ini names it; a name the
  // shop has no press of is none.
  void SetPress(const std::string& name);
  // The job's printing, every row alike, on the press chosen.
  SideColours colours() const;
  PrintMethod method() const;
  PrintJob print_job() const;
  // From mironea.ini; a method the press does not allow is 表裏別版.
  void SetPrinting(SideColours colours, PrintMethod method);
  // What the file's reading says: why it could not be read at all, or
  // each line it skipped or took in part; empty when it read whole.
  const QString& problems() const { return problems_; }

  // The controls in Tab order: 印刷機 and 登録….
  std::vector<QWidget*> TabOrder() const;

 signals:
  // 印刷機 picked by the user.
  void PressChosen();
  // 色数 or 刷り方 changed.
  void PrintingChanged();
  // 登録… wrote the file: the shop is new (its press kept by name when
  // the shop still has it).
  void ShopChanged();

 private:
  // Reads the file; the picker lists its presses.
  void Load();
  void FillPicker(const std::string& chosen);
  // 刷り方 offers what the colours and the press allow, keeping the
  // method chosen where it still applies.
  void FillMethods(PrintMethod chosen);
  void Edit();

  std::filesystem::path file_;
  ShopReading reading_;
  QString problems_;
  QComboBox* picker_;
  QPushButton* edit_button_;
  QComboBox* front_;   // 色数 表
  QComboBox* back_;    // 裏
  QComboBox* method_;  // 刷り方
};

}  // namespace mironea
