// 印刷機・用紙の登録: the shop's presses and its own sheets, each kind on a
// tab of its own with the list of its entries, 追加 and 削除, and the chosen
// entry's fields beside them. Every field is checked as it is typed, the
// reason under it; OK writes shop.ini whole. A file that cannot be written
// is said with its path, and the entries stay in the dialog.
#pragma once

#include <QDialog>
#include <array>
#include <filesystem>
#include <vector>

#include "core/shop.h"
#include "core/shop_entry.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace mironea {

class ShopDialog : public QDialog {
  Q_OBJECT

 public:
  ShopDialog(QWidget* parent, const Shop& shop, std::filesystem::path file);

  // The shop as OK last wrote it.
  const Shop& written() const { return written_; }

 public slots:
  // Writes the file when every entry is taken; else the first refused
  // field gets the focus and the line above the buttons says which.
  void accept() override;

 protected:
  // Delete in a list removes its chosen entry.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One kind's tab: its entries, the list showing them and the fields of
  // the chosen one.
  struct Page {
    ShopKind kind;
    std::vector<ShopEntry> entries;
    QListWidget* list = nullptr;
    std::vector<QWidget*> editors;  // one per field of the kind
    std::vector<QLabel*> notes;     // why the field is refused
  };

  QWidget* BuildPage(Page& page);
  // The chosen entry's texts into its fields, and its reasons.
  void ShowEntry(Page& page);
  // A field's text changed: into the entry, checked again.
  void TakeText(Page& page, size_t field);
  // The reasons of the chosen entry under its fields, and the list's
  // names marked where an entry is refused.
  void ShowCheck(Page& page);
  ShopEntryCheck Check(const Page& page, size_t entry) const;
  // 追加 and 削除: on the entries of the tab shown.
  Page& Shown();
  void Add(Page& page);
  void Remove(Page& page);
  static QString EditorText(const QWidget* editor);
  static void SetEditorText(QWidget* editor, const std::string& text);

  std::filesystem::path file_;
  std::array<Page, 2> pages_;  // presses, sheets
  QTabWidget* tabs_;
  QPushButton* remove_;
  QLabel* status_;
  Shop written_;
  bool showing_ = false;  // the fields are being filled: no edits
};

}  // namespace mironea
