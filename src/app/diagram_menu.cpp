// The diagram's tooltip and context menu: copying and saving the picture,
// copying the figures.
#include "diagram_menu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

#include "exact_search.h"
#include "platform/application.h"
#include "platform/save_file.h"
#include "platform/utf8.h"

namespace mironea {

// Mirrors one optional run summary into the diagram's tooltip, its accessible description and the
// enabled state of three menu commands. Keep and Forget set or drop that summary and then call
// Update, which brings all of these back in step with it. The click handlers read the summary
// again when triggered, and copying the figures may first replace its optimum through
// FinishOptimum. The diagram is the Qt parent of both this object and the menu, so it deletes
// them.
DiagramMenu::DiagramMenu(PictureBox* diagram)
    : QObject(diagram),
      diagram_(diagram),
      menu_(new QMenu(diagram)),
      last_folder_(StartFolder(QStandardPaths::PicturesLocation)) {
  setObjectName("diagram_menu");
  copy_picture_ = menu_->addAction(QStringLiteral("図をコピー"));
  copy_picture_->setObjectName("copy_picture");
  save_picture_ = menu_->addAction(QStringLiteral("図を保存…"));
  save_picture_->setObjectName("save_picture");
  menu_->addSeparator();
  copy_info_ = menu_->addAction(QStringLiteral("面付情報をコピー"));
  copy_info_->setObjectName("copy_info");
  ConnectGuarded(copy_picture_, &QAction::triggered, this,
                 &DiagramMenu::CopyPictureClick);
  ConnectGuarded(save_picture_, &QAction::triggered, this,
                 &DiagramMenu::SavePictureClick);
  ConnectGuarded(copy_info_, &QAction::triggered, this,
                 &DiagramMenu::CopyInfoClick);

  // With this policy Qt emits the signal below instead of calling the widget's own context menu
  // handler. The signal's position is relative to the diagram, while popup needs screen
  // coordinates.
  diagram_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(
      diagram_, &QWidget::customContextMenuRequested, this,
      [this](const QPoint& pos) { menu_->popup(diagram_->mapToGlobal(pos)); });
  Update();
}

void DiagramMenu::Forget() {
  summary_.reset();
  Update();
}

void DiagramMenu::Keep(const RunSummary& summary) {
  summary_ = summary;
  Update();
}

void DiagramMenu::Update() {
  const QString text =
      summary_ ? FromUtf8(JoinLines(SummaryLines(*summary_))) : QString();
  diagram_->setToolTip(text);
  diagram_->setAccessibleDescription(text);
  // Without a drawn run the picture is blank and there is nothing to take.
  for (QAction* action : {copy_picture_, save_picture_, copy_info_}) {
    action->setEnabled(summary_.has_value());
  }
}

void DiagramMenu::CopyPictureClick() {
  if (!summary_) return;
  QApplication::clipboard()->setImage(diagram_->Picture().copy());
}

bool DiagramMenu::FinishOptimum() {
  // True also covers having nothing to finish: no run, no optimum, or a search that did not stop
  // at its budget.
  if (!summary_ || !summary_->optimum ||
      summary_->optimum->search != OptimumSearch::kBudgetReached) {
    return true;
  }
  // The search reads copies and fills a local, so a cancelled one leaves the kept summary
  // untouched.
  const LayoutInput in = summary_->input;
  const bool turned = summary_->turned;
  std::shared_ptr<const OptimumLayout> exact;
  if (!RunWithProgress(
          diagram_->window(), QStringLiteral("最適面付を計算しています…"),
          [&](const std::atomic<bool>* cancel) {
            exact = std::make_shared<const OptimumLayout>(ComputeOptimum(
                in, turned, {.budget = kNoOptimumBudget, .cancel = cancel}));
          })) {
    return false;
  }
  summary_->optimum = exact;
  // The tooltip quotes the optimum, so it must be rebuilt.
  Update();
  return true;
}

void DiagramMenu::CopyInfoClick() {
  // What is copied carries the exact optimum, never the two-block layout
  // the output's budget stopped at.
  if (!summary_ || !FinishOptimum()) return;
  QApplication::clipboard()->setText(FromUtf8(JoinLines(InfoLines(*summary_))));
}

void DiagramMenu::SavePictureClick() {
  if (!summary_) return;
  // The picture as it is now; the dialog is modal, so it stays so.
  const QImage picture = diagram_->Picture().copy();
  // For a 55 by 91 product on 四六判 全紙 this gives 四六判全紙_55x91.png.
  const QString name = FromUtf8(PictureFileName(*summary_));
  const QString path = AskSavePath(
      diagram_->window(), QStringLiteral("図を保存"), last_folder_, name,
      QStringLiteral("PNG 画像 (*.png)"), QStringLiteral("png"));
  if (!path.isEmpty()) SavePng(picture, path);
}

}  // namespace mironea
