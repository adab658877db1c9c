// The diagram's tooltip and context menu: copying and saving the picture,
// copying the figures.
#include "diagram_menu.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QMenu>
#include <QSaveFile>
#include <QStandardPaths>

#include "core/errors.h"
#include "platform/application.h"

namespace mironea {

namespace {

QString Lines(const std::vector<std::string>& lines) {
  return QString::fromStdString(JoinLines(lines));
}

QString StartFolder() {
  const QString pictures =
      QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
  return QDir::homePath();
}

}  // namespace

DiagramMenu::DiagramMenu(PictureBox* diagram)
    : QObject(diagram),
      diagram_(diagram),
      menu_(new QMenu(diagram)),
      last_folder_(StartFolder()) {
  copy_picture = menu_->addAction(QStringLiteral("図をコピー"));
  save_picture = menu_->addAction(QStringLiteral("図を保存…"));
  menu_->addSeparator();
  copy_info = menu_->addAction(QStringLiteral("面付情報をコピー"));
  connect(copy_picture, &QAction::triggered, this,
          [this] { Guarded([&] { CopyPictureClick(); }); });
  connect(save_picture, &QAction::triggered, this,
          [this] { Guarded([&] { SavePictureClick(); }); });
  connect(copy_info, &QAction::triggered, this,
          [this] { Guarded([&] { CopyInfoClick(); }); });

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
  const QString text = summary_ ? Lines(SummaryLines(*summary_)) : QString();
  diagram_->setToolTip(text);
  diagram_->setAccessibleDescription(text);
  // Without a drawn run the picture is blank and there is nothing to take.
  for (QAction* action : {copy_picture, save_picture, copy_info}) {
    action->setEnabled(summary_.has_value());
  }
}

void DiagramMenu::CopyPictureClick() {
  if (!summary_) return;
  QApplication::clipboard()->setImage(diagram_->Picture().copy());
}

void DiagramMenu::CopyInfoClick() {
  if (!summary_) return;
  QApplication::clipboard()->setText(Lines(InfoLines(*summary_)));
}

void DiagramMenu::SavePictureClick() {
  if (!summary_) return;
  // The picture as it is now; the dialog is modal, so it stays so.
  const QImage picture = diagram_->Picture().copy();
  const QString name = QString::fromStdString(PictureFileName(*summary_));
  const QString path = AskSavePath(
      diagram_->window(), QStringLiteral("図を保存"), last_folder_, name,
      QStringLiteral("PNG 画像 (*.png)"), QStringLiteral("png"));
  if (!path.isEmpty()) SavePng(picture, path);
}

QString AskSavePath(QWidget* parent, const QString& title, QString& folder,
                    const QString& name, const QString& filter,
                    const QString& suffix) {
  QFileDialog dialog(parent, title, QDir(folder).filePath(name), filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(suffix);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return {};
  folder = QFileInfo(files.first()).absolutePath();
  return files.first();
}

void SaveFileBytes(const std::string& bytes, const QString& path) {
  QSaveFile file(path);
  QString reason;
  if (file.open(QIODevice::WriteOnly)) {
    const auto size = static_cast<qint64>(bytes.size());
    // The flush is checked because commit() does not notice a buffer that
    // reached the disk only in part; an uncommitted QSaveFile removes its
    // temporary file.
    if (file.write(bytes.data(), size) == size && file.flush() &&
        file.commit()) {
      return;
    }
    reason = file.errorString();
  } else {
    reason = file.errorString();
  }
  const QString message = QStringLiteral("'%1' に保存できません（%2）")
                              .arg(QDir::toNativeSeparators(path), reason);
  throw Exception(message.toStdString());
}

void SavePng(const QImage& image, const QString& path) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image)) {
    throw Exception(
        QStringLiteral("'%1' に保存できません（%2）")
            .arg(QDir::toNativeSeparators(path), writer.errorString())
            .toStdString());
  }
  SaveFileBytes(png.toStdString(), path);
}

}  // namespace mironea
