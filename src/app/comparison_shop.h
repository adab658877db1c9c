// 用紙比較's part of the shop: shop.ini as read (what it could not read,
// for the line below the table), 印刷機 (指定なし, then the shop's presses)
// and 登録…, which opens 印刷機・用紙の登録 and reads the file anew once it
// is written.
#pragma once

#include <QString>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/shop.h"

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
  // What the file's reading says: why it could not be read at all, or
  // each line it skipped or took in part; empty when it read whole.
  const QString& problems() const { return problems_; }

  // The controls in Tab order: 印刷機 and 登録….
  std::vector<QWidget*> TabOrder() const;

 signals:
  // 印刷機 picked by the user.
  void PressChosen();
  // 登録… wrote the file: the shop is new (its press kept by name when
  // the shop still has it).
  void ShopChanged();

 private:
  // Reads the file; the picker lists its presses.
  void Load();
  void FillPicker(const std::string& chosen);
  void Edit();

  std::filesystem::path file_;
  ShopReading reading_;
  QString problems_;
  QComboBox* picker_;
  QPushButton* edit_button_;
};

}  // namespace mironea
