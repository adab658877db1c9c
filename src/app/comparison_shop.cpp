// 用紙比較's 印刷機 and 登録….
#include "comparison_shop.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

#include "platform/application.h"
#include "platform/utf8.h"
#include "shop_dialog.h"

namespace mironea {

// Builds the controls in one row, then fills them before any signal is connected, so the first
// values announce nothing.
ComparisonShop::ComparisonShop(QWidget* parent, std::filesystem::path file)
    : QWidget(parent), file_(std::move(file)) {
  auto* label = new QLabel(QStringLiteral("印刷機(&P)"), this);
  picker_ = new QComboBox(this);
  picker_->setObjectName("press_picker");
  picker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  picker_->setToolTip(QStringLiteral(
      "印刷機を選ぶと、その機械に入る用紙だけを表に出し、クワエと余白を本体の"
      "余白に入れます"));
  label->setBuddy(picker_);
  edit_button_ = new QPushButton(QStringLiteral("登録(&R)…"), this);
  edit_button_->setObjectName("shop_button");
  edit_button_->setToolTip(QStringLiteral("印刷機・用紙の登録…"));
  edit_button_->setAutoDefault(false);
  edit_button_->setEnabled(!file_.empty());
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(label);
  layout->addWidget(picker_);
  layout->addWidget(edit_button_);
  // 色数 表 / 裏 and 刷り方.
  auto colours = [this](const char* name, const char* tip) {
    auto* picker = new QComboBox(this);
    picker->setObjectName(name);
    picker->setToolTip(FromUtf8(tip));
    for (int c = 0; c <= kMostSideColours; ++c) {
      picker->addItem(QString::number(c));
    }
    return picker;
  };
  front_ = colours("colours_front", "表の色数");
  back_ = colours("colours_back", "裏の色数（0 は片面）");
  method_ = new QComboBox(this);
  method_->setObjectName("print_method");
  method_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  method_->setToolTip(QStringLiteral(
      "裏の刷り方。打ち返しとくわえ替えは面付数が偶数の行だけに見積もります"));
  auto* colours_label = new QLabel(QStringLiteral("色数(&C)"), this);
  colours_label->setBuddy(front_);
  auto* method_label = new QLabel(QStringLiteral("刷り方(&U)"), this);
  method_label->setBuddy(method_);
  layout->addSpacing(8);
  layout->addWidget(colours_label);
  layout->addWidget(front_);
  layout->addWidget(new QLabel(QStringLiteral("/"), this));
  layout->addWidget(back_);
  layout->addWidget(method_label);
  layout->addWidget(method_);
  // The order matters: the picker lists the presses Load has read, and SetPrinting fills 刷り方 by
  // the press the picker shows.
  Load();
  FillPicker({});
  SetPrinting({4, 0}, PrintMethod::kSheetwise);
  // activated comes only from the user's choice, not from setCurrentIndex. A method the new press
  // lacks is replaced without PrintingChanged, so a receiver of PressChosen has to read the method
  // again too.
  connect(picker_, &QComboBox::activated, this, [this] {
    // 両面機 comes and goes with the press.
    FillMethods(method());
    emit PressChosen();
  });
  for (QComboBox* c : {front_, back_}) {
    connect(c, &QComboBox::activated, this, [this] {
      FillMethods(method());
      emit PrintingChanged();
    });
  }
  connect(method_, &QComboBox::activated, this,
          [this] { emit PrintingChanged(); });
  ConnectGuarded(edit_button_, &QPushButton::clicked, this,
                 &ComparisonShop::Edit);
}

// Clears the last reading and its problems first, so neither outlives a new attempt. A file that
// cannot be read ends with one message; a file read in part keeps what was read and lists the
// skipped places.
void ComparisonShop::Load() {
  problems_.clear();
  reading_ = {};
  if (file_.empty()) return;
  const QString path = QString::fromStdU16String(file_.u16string());
  if (const auto unread = LoadShop(reading_, file_)) {
    problems_ =
        QStringLiteral("「%1」を読めません（%2）").arg(path, FromUtf8(*unread));
    return;
  }
  QStringList lines;
  for (const ShopProblem& p : reading_.problems) {
    lines << FromUtf8(ShopProblemText(p));
  }
  if (!lines.isEmpty()) {
    problems_ =
        QStringLiteral("%1 で読み飛ばした所: ")
            .arg(QString::fromStdU16String(file_.filename().u16string())) +
        lines.join(QStringLiteral("　"));
  }
}

// Item 0 is 指定なし, and press i stands at item i + 1. A name that matches no press leaves 指定なし
// chosen; of several presses with the same name the last is chosen.
void ComparisonShop::FillPicker(const std::string& chosen) {
  const QSignalBlocker blocker(picker_);
  picker_->clear();
  picker_->addItem(QStringLiteral("指定なし"));
  for (const Press& p : reading_.shop.presses) {
    picker_->addItem(FromUtf8(p.name));
    if (p.name == chosen) picker_->setCurrentIndex(picker_->count() - 1);
  }
}

// The picker's index less one: item 3 is presses[2], and item 0 gives -1, no press. This holds
// only while the picker was filled from the present reading_.
std::optional<Press> ComparisonShop::press() const {
  const int i = picker_->currentIndex() - 1;
  if (i < 0 || i >= static_cast<int>(reading_.shop.presses.size())) {
    return std::nullopt;
  }
  return reading_.shop.presses[i];
}

std::string ComparisonShop::press_name() const {
  const auto p = press();
  return p ? p->name : std::string();
}

std::vector<QWidget*> ComparisonShop::TabOrder() const {
  return {picker_, edit_button_, front_, back_, method_};
}

SideColours ComparisonShop::colours() const {
  return {front_->currentIndex(), back_->currentIndex()};
}

// Read from the item's data, not its index, since FillMethods may leave a method out.
PrintMethod ComparisonShop::method() const {
  return static_cast<PrintMethod>(method_->currentData().toInt());
}

PrintJob ComparisonShop::print_job() const {
  return MakePrintJob(colours(), method(), press());
}

// Sets the controls without a signal. Counts outside 0 to kMostSideColours are brought to the
// nearer end, and the methods come last because FillMethods reads the colours just set.
void ComparisonShop::SetPrinting(SideColours colours, PrintMethod method) {
  const QSignalBlocker front(front_);
  const QSignalBlocker back(back_);
  front_->setCurrentIndex(std::clamp(colours.front, 0, kMostSideColours));
  back_->setCurrentIndex(std::clamp(colours.back, 0, kMostSideColours));
  FillMethods(method);
}

// Lists the methods the chosen press can print and keeps the wanted one if it is among them.
// Otherwise the first item stands: kPerfector with a press that is no 両面機 becomes kSheetwise.
// Callers passing method() have it read before the list is cleared.
void ComparisonShop::FillMethods(PrintMethod chosen) {
  const QSignalBlocker blocker(method_);
  method_->clear();
  const auto p = press();
  for (const PrintMethod m : {PrintMethod::kSheetwise, PrintMethod::kTurn,
                              PrintMethod::kTumble, PrintMethod::kPerfector}) {
    if (m == PrintMethod::kPerfector && !(p && p->perfector)) continue;
    method_->addItem(FromUtf8(MethodName(m, {1, 1})), static_cast<int>(m));
    if (m == chosen) method_->setCurrentIndex(method_->count() - 1);
  }
  // One side has no way of printing a back.
  method_->setEnabled(colours().two_sided());
}

// The press first, as FillMethods asks the picker for it. No signal goes out; the caller tells
// others itself.
void ComparisonShop::SetPress(const std::string& name) {
  FillPicker(name);
  FillMethods(method());
}

void ComparisonShop::Edit() {
  ShopDialog dialog(window(), reading_.shop, file_);
  if (dialog.exec() != QDialog::Accepted) return;
  // Taken before Load replaces the presses, when the picker's index would point into the new list.
  // Kept by name, the choice survives a changed order; a press renamed or removed falls back to
  // 指定なし.
  const std::string chosen = press_name();
  // What is now in the file, as any other desk reads it.
  Load();
  SetPress(chosen);
  // Sent last, when the presses, the picker and the methods agree again.
  emit ShopChanged();
}

}  // namespace mironea
