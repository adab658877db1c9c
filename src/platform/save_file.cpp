// The save dialog and whole-file writes.
#include "platform/save_file.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>

#include "core/errors.h"
#include "core/settings.h"

namespace mironea {

namespace {

// Picks a start folder, asks for a target path, and writes bytes or a PNG to it. SavePng encodes
// in memory and hands the result to SaveFileBytes, so both report failure through CannotSave,
// which always throws.
[[noreturn]] void CannotSave(const QString& path, const QString& reason) {
  throw Exception(QStringLiteral("'%1' に保存できません（%2）")
                      .arg(QDir::toNativeSeparators(path), reason)
                      .toStdString());
}

}  // namespace

QString StartFolder(QStandardPaths::StandardLocation location) {
  const QString folder = QStandardPaths::writableLocation(location);
  // Qt may return an empty string or a folder that was never created, so both are tested.
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
  return QDir::homePath();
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
  // Set only after a choice, so cancelling keeps the caller's folder; choosing /a/b.png makes it
  // /a.
  folder = QFileInfo(files.first()).absolutePath();
  return files.first();
}

void SaveFileBytes(const std::string& bytes, const QString& path) {
  // The result tests true only when the write failed.
  if (const auto failure = WriteFileWhole(path.toStdU16String(), bytes)) {
    CannotSave(path, QString::fromStdString(failure->reason));
  }
}

void SavePng(const QImage& image, const QString& path) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  // Encoding finishes before the target is touched, so an encoding error leaves an existing file
  // intact.
  if (!writer.write(image)) CannotSave(path, writer.errorString());
  SaveFileBytes(png.toStdString(), path);
}

}  // namespace mironea
