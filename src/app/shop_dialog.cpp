// 印刷機・用紙の登録: one page per kind, built from the kind's field table.
#include "shop_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/application.h"
#include "platform/fonts.h"
#include "platform/form_windows.h"
#include "platform/utf8.h"

namespace mironea {

namespace {

QString Q(std::string_view s) { return FromUtf8(s); }

// What the list shows of an entry.
QString ListText(const ShopEntry& entry) {
  // texts[0] is treated as the name throughout the dialog. The placeholder is for the list alone:
  // the entry keeps its empty text, and Check still sees it as empty.
  return entry.texts[0].empty() ? QStringLiteral("（名前なし）")
                                : Q(entry.texts[0]);
}

const char* KindName(ShopKind kind) {
  return kind == ShopKind::kPress ? "印刷機" : "用紙";
}

}  // namespace

// The dialog edits text copies of the entries in pages_. Every keystroke goes through TakeText
// into an entry and is checked at once, but a Shop is built and saved only in accept. Until that
// succeeds, written_ holds the shop passed in, so Cancel loses only the edits.
ShopDialog::ShopDialog(QWidget* parent, const Shop& shop,
                       std::filesystem::path file)
    : QDialog(parent), file_(std::move(file)), written_(shop) {
  BuildingInInterfaceFont building;
  setObjectName("shop_dialog");
  setWindowTitle(QStringLiteral("印刷機・用紙の登録"));
  setFont(ProportionalGothic(12));
  KeepWindowNormal(this);
  // Kind and entries must be in place before BuildPage, which picks the field table by the kind
  // and fills the list from the entries.
  pages_[0].kind = ShopKind::kPress;
  for (const Press& p : shop.presses) pages_[0].entries.push_back(EntryOf(p));
  pages_[1].kind = ShopKind::kSheet;
  for (const ShopSheet& s : shop.sheets) {
    pages_[1].entries.push_back(EntryOf(s));
  }
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("shop_tabs");
  // Tab order must match the index in pages_: Shown and accept both convert between the two.
  tabs_->addTab(BuildPage(pages_[0]), QStringLiteral("印刷機(&P)"));
  tabs_->addTab(BuildPage(pages_[1]), QStringLiteral("用紙(&S)"));
  status_ = new QLabel(this);
  status_->setObjectName("shop_status");
  status_->setWordWrap(true);
  status_->setStyleSheet(QStringLiteral("color: #c00000;"));
  status_->hide();
  auto* buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)
      ->setText(QStringLiteral("キャンセル"));
  connect(buttons, &QDialogButtonBox::accepted, this, &ShopDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // 追加 and 削除 under the tabs, for the tab shown.
  auto* add = new QPushButton(QStringLiteral("追加(&A)"), this);
  add->setObjectName("add_entry");
  remove_ = new QPushButton(QStringLiteral("削除(&D)"), this);
  remove_->setObjectName("remove_entry");
  // Buttons in a QDialog are auto-default; without this, one of these two would take Enter instead
  // of OK once it had the focus.
  for (QPushButton* b : {add, remove_}) b->setAutoDefault(false);
  connect(add, &QPushButton::clicked, this, [this] { Add(Shown()); });
  connect(remove_, &QPushButton::clicked, this, [this] { Remove(Shown()); });
  // Connected only after the tabs are added and remove_ and status_ exist, because adding the
  // first tab already changes the current index and ShowEntry uses both widgets.
  connect(tabs_, &QTabWidget::currentChanged, this,
          [this] { ShowEntry(Shown()); });
  auto* entry_buttons = new QHBoxLayout;
  entry_buttons->addWidget(add);
  entry_buttons->addWidget(remove_);
  entry_buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_, 1);
  layout->addLayout(entry_buttons);
  layout->addWidget(status_);
  layout->addWidget(buttons);
  for (Page& page : pages_) {
    page.list->setCurrentRow(page.entries.empty() ? -1 : 0);
    // An empty list stays at row -1 and sends no signal, so the editors are disabled only by this
    // direct call.
    ShowEntry(page);
  }
  pages_[0].list->setFocus();
}

// Fills page.editors and page.notes in the order of ShopFields, so one index i means the same
// field in the table, the editors, the notes, an entry's texts and its refusals.
QWidget* ShopDialog::BuildPage(Page& page) {
  auto* widget = new QWidget(this);
  const bool press = page.kind == ShopKind::kPress;
  widget->setObjectName(press ? "press_page" : "sheet_page");
  page.list = new QListWidget(widget);
  page.list->setObjectName(press ? "press_list" : "sheet_list");
  page.list->setMinimumWidth(160);
  for (const ShopEntry& e : page.entries) page.list->addItem(ListText(e));
  // The handlers keep a reference to the page, so the Page must stay at its address as long as the
  // widgets live. Rows and entries share one index, which Add and Remove maintain.
  connect(page.list, &QListWidget::currentRowChanged, this,
          [this, &page] { ShowEntry(page); });

  auto* form = new QGridLayout;
  form->setVerticalSpacing(2);
  const auto fields = ShopFields(page.kind);
  for (size_t i = 0; i < fields.size(); ++i) {
    const ShopField& f = fields[i];
    QWidget* editor = nullptr;
    switch (f.type) {
      case ShopFieldType::kFlag: {
        auto* box = new QCheckBox(widget);
        // toggled, like the picker's currentIndexChanged below, also fires when the program sets
        // the value; showing_ makes TakeText ignore that.
        connect(box, &QCheckBox::toggled, this,
                [this, &page, i] { TakeText(page, i); });
        editor = box;
        break;
      }
      case ShopFieldType::kChoice: {
        auto* picker = new QComboBox(widget);
        // The label is what the user sees; the value travels as item data and is what EditorText
        // returns.
        for (const ShopChoice& c : f.choices) {
          picker->addItem(Q(c.label), Q(c.value));
        }
        connect(picker, &QComboBox::currentIndexChanged, this,
                [this, &page, i] { TakeText(page, i); });
        editor = picker;
        break;
      }
      default: {
        auto* line = new QLineEdit(widget);
        line->setMinimumWidth(f.type == ShopFieldType::kName ? 200 : 110);
        // textEdited fires for the user's typing but not for setText, so filling the line does not
        // come back as an edit.
        connect(line, &QLineEdit::textEdited, this,
                [this, &page, i] { TakeText(page, i); });
        editor = line;
        break;
      }
    }
    editor->setObjectName(QString::fromLatin1(f.key.data(), f.key.size()));
    auto* label = new QLabel(
        Q(f.label) + QStringLiteral("(&%1)").arg(QChar(f.mnemonic)), widget);
    label->setBuddy(editor);
    auto* hint = new QLabel(Q(f.hint), widget);
    hint->setEnabled(false);
    auto* note = new QLabel(widget);
    note->setObjectName(QString::fromLatin1(f.key.data(), f.key.size()) +
                        "_note");
    note->setStyleSheet(QStringLiteral("color: #c00000;"));
    note->hide();
    // Each field takes two grid rows, the second for its refusal note: field 3 sits in row 6 with
    // its note in row 7.
    const int row = static_cast<int>(2 * i);
    form->addWidget(label, row, 0);
    // The name fills its cell, while AlignLeft keeps the other editors at their own width.
    form->addWidget(
        editor, row, 1,
        f.type == ShopFieldType::kName ? Qt::Alignment{} : Qt::AlignLeft);
    form->addWidget(hint, row, 2);
    form->addWidget(note, row + 1, 1, 1, 2);
    page.editors.push_back(editor);
    page.notes.push_back(note);
  }
  // The hints right after their fields; the room left stays empty.
  form->setColumnStretch(3, 1);
  form->setRowStretch(static_cast<int>(2 * fields.size()), 1);

  auto* layout = new QHBoxLayout(widget);
  layout->addWidget(page.list);
  layout->addLayout(form, 1);
  // Delete in the list removes the chosen entry.
  page.list->installEventFilter(this);
  return widget;
}

QString ShopDialog::EditorText(const QWidget* editor) {
  if (auto* line = qobject_cast<const QLineEdit*>(editor)) return line->text();
  if (auto* box = qobject_cast<const QCheckBox*>(editor)) {
    return box->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
  }
  return qobject_cast<const QComboBox*>(editor)->currentData().toString();
}

void ShopDialog::SetEditorText(QWidget* editor, const std::string& text) {
  const QString t = Q(text);
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    line->setText(t);
  } else if (auto* box = qobject_cast<QCheckBox*>(editor)) {
    // Any text but exactly "true" leaves the box unchecked, including the empty text used when no
    // entry is chosen.
    box->setChecked(text == "true");
  } else {
    auto* picker = qobject_cast<QComboBox*>(editor);
    // findData gives -1 for an unknown value, which becomes 0, so the first choice is displayed.
    picker->setCurrentIndex(std::max(0, picker->findData(t)));
  }
}

ShopDialog::Page& ShopDialog::Shown() {
  return pages_[tabs_->currentIndex() == 1 ? 1 : 0];
}

// The entry's own name is left out of the others, or every name would clash with itself.
ShopEntryCheck ShopDialog::Check(const Page& page, size_t entry) const {
  std::vector<std::string> others;
  for (size_t i = 0; i < page.entries.size(); ++i) {
    if (i != entry) others.push_back(page.entries[i].texts[0]);
  }
  return CheckShopEntry(page.entries[entry], others);
}

void ShopDialog::ShowEntry(Page& page) {
  const int row = page.list->currentRow();
  // The upper bound matters during Remove, where the list can signal a row while the entries are
  // already one shorter.
  const bool any = row >= 0 && row < static_cast<int>(page.entries.size());
  // Filling the editors must not count as editing: TakeText would otherwise write a picker's
  // fallback choice over the entry's own text.
  showing_ = true;
  for (size_t i = 0; i < page.editors.size(); ++i) {
    page.editors[i]->setEnabled(any);
    SetEditorText(page.editors[i], any ? page.entries[row].texts[i] : "");
  }
  showing_ = false;
  // The delete button serves both tabs, so a page that is not in front must not change it.
  if (&page == &Shown()) remove_->setEnabled(any);
  ShowCheck(page);
}

void ShopDialog::TakeText(Page& page, size_t field) {
  const int row = page.list->currentRow();
  if (showing_ || row < 0) return;
  ShopEntry& entry = page.entries[row];
  entry.texts[field] = EditorText(page.editors[field]).toStdString();
  if (field == 0) page.list->item(row)->setText(ListText(entry));
  ShowCheck(page);
}

void ShopDialog::ShowCheck(Page& page) {
  const int row = page.list->currentRow();
  // Every entry's name in the list, red where one of its fields is refused
  // (a name may refuse another entry's once both are the same).
  for (size_t e = 0; e < page.entries.size(); ++e) {
    const ShopEntryCheck check = Check(page, e);
    QListWidgetItem* item = page.list->item(static_cast<int>(e));
    item->setForeground(check.ok() ? palette().text()
                                   : QBrush(QColor(0xc0, 0, 0)));
    if (static_cast<int>(e) != row) continue;
    for (size_t i = 0; i < page.notes.size(); ++i) {
      page.notes[i]->setText(Q(check.refusals[i]));
      page.notes[i]->setVisible(!check.refusals[i].empty());
    }
  }
  if (row < 0) {
    for (QLabel* note : page.notes) note->hide();
  }
  // isHidden tells whether the line itself was hidden; isVisible would also be false while the
  // whole dialog is not on screen.
  if (!status_->isHidden()) {
    // The line on a refused OK goes once every entry is taken.
    bool all = true;
    // Both pages count, since OK checks both and the line may concern the tab not shown.
    for (const Page& p : pages_) {
      for (size_t e = 0; e < p.entries.size(); ++e)
        all = all && Check(p, e).ok();
    }
    if (all) status_->hide();
  }
}

void ShopDialog::Add(Page& page) {
  // A name no entry has yet: 印刷機 1, 印刷機 2, …
  std::string name;
  for (int n = 1;; ++n) {
    name = std::string(KindName(page.kind)) + " " + std::to_string(n);
    // Compared with the names as now typed, so the lowest free number wins: with 1 and 3 taken,
    // the new entry gets 2.
    if (std::none_of(page.entries.begin(), page.entries.end(),
                     [&](const ShopEntry& e) { return e.texts[0] == name; })) {
      break;
    }
  }
  // Entry and list item must both exist before the row is chosen, because that signal runs
  // ShowEntry, which reads the entry, and ShowCheck, which colours an item for every entry. It
  // also puts the new name in the editor before selectAll.
  page.entries.push_back(NewShopEntry(page.kind, name));
  page.list->addItem(ListText(page.entries.back()));
  page.list->setCurrentRow(static_cast<int>(page.entries.size()) - 1);
  // The name first, chosen so that typing replaces it.
  auto* name_field = qobject_cast<QLineEdit*>(page.editors[0]);
  name_field->setFocus(Qt::TabFocusReason);
  name_field->selectAll();
}

void ShopDialog::Remove(Page& page) {
  const int row = page.list->currentRow();
  if (row < 0) return;
  page.entries.erase(page.entries.begin() + row);
  showing_ = true;
  // takeItem hands the item over to the caller, so it has to be deleted here.
  delete page.list->takeItem(row);
  showing_ = false;
  // The entry that moves up is chosen, or the new last one: removing row 2 of 3 gives min(2, 1) =
  // 1, and removing the only entry gives -1.
  page.list->setCurrentRow(
      std::min(row, static_cast<int>(page.entries.size()) - 1));
  // The row number can stay the same while another entry now stands there; no signal comes then,
  // so the editors are refilled directly.
  ShowEntry(page);
  // Keeps the focus where eventFilter listens, so Delete can be pressed again.
  page.list->setFocus();
}

bool ShopDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    for (Page& page : pages_) {
      if (watched == page.list) {
        Remove(page);
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Builds a fresh Shop from the checked values in list order. The first refusal ends it before
// anything is saved.
void ShopDialog::accept() {
  Shop shop;
  for (int p = 0; p < 2; ++p) {
    Page& page = pages_[p];
    for (size_t e = 0; e < page.entries.size(); ++e) {
      const ShopEntryCheck check = Check(page, e);
      if (check.ok()) {
        if (check.press) shop.presses.push_back(*check.press);
        if (check.sheet) shop.sheets.push_back(*check.sheet);
        continue;
      }
      // The first refused field of the first refused entry.
      tabs_->setCurrentIndex(p);
      // Choosing the row makes ShowEntry load the refused entry and its notes, so the focus set
      // below lands in the right entry's field.
      page.list->setCurrentRow(static_cast<int>(e));
      // Relies on a check that is not ok having at least one non-empty refusal; otherwise the
      // index would be past the end.
      const size_t field =
          std::find_if(check.refusals.begin(), check.refusals.end(),
                       [](const std::string& r) { return !r.empty(); }) -
          check.refusals.begin();
      const ShopField& f = ShopFields(page.kind)[field];
      // The four-argument arg replaces all places in one pass, so a name containing something like
      // %3 is left as typed.
      status_->setText(QStringLiteral("%1「%2」の%3: %4")
                           .arg(KindName(page.kind), ListText(page.entries[e]),
                                Q(f.label), Q(check.refusals[field])));
      status_->show();
      page.editors[field]->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  // A returned failure leaves the dialog open and written_ unchanged, so OK can be tried again.
  if (const auto failure = SaveShop(shop, file_)) {
    // Said with the path; the entries stay as typed.
    ShowError("「" +
              QString::fromStdU16String(file_.u16string()).toStdString() +
              "」に印刷機と用紙を保存できませんでした（" +
              SaveStepText(failure->step) + ": " + failure->reason + "）");
    return;
  }
  // Set only after the save succeeded, so written_ matches what was handed to the file.
  written_ = std::move(shop);
  QDialog::accept();
}

}  // namespace mironea
