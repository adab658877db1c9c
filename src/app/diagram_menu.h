// The diagram's context menu, tooltip and accessible description: the
// summary of the last run at a glance, and the picture and the figures to
// take away (picture to the clipboard, picture to a PNG file, summary and
// inputs to the clipboard as text).
#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "core/summary.h"
#include "platform/picture_box.h"

class QAction;
class QMenu;

namespace mironea {

class DiagramMenu : public QObject {
  Q_OBJECT

 public:
  // Attaches to the diagram, which owns it; the commands start disabled.
  explicit DiagramMenu(PictureBox* diagram);

  // The output command forgets the last run when it clears the diagram and
  // keeps the new run's summary once it has been drawn.
  void Forget();
  void Keep(const RunSummary& summary);
  const std::optional<RunSummary>& summary() const { return summary_; }

  // The menu the right mouse button opens over the diagram, with its three
  // commands 図をコピー, 図を保存…, 面付情報をコピー (named copy_picture,
  // save_picture and copy_info).
  QMenu* menu() const { return menu_; }

  // The folder in which the save dialog opens: the one last saved into,
  // at first the user's pictures folder (or home folder).
  const QString& last_folder() const { return last_folder_; }

  // Searches the kept run's optimum exactly when the output's budget cut it
  // short (a progress dialog past half a second); false when cancelled.
  bool FinishOptimum();

  // The commands' handlers.
  void CopyPictureClick();
  void SavePictureClick();
  void CopyInfoClick();

 private:
  // Tooltip, accessible description and the commands' enabled state.
  void Update();

  PictureBox* diagram_;
  QMenu* menu_;
  QAction* copy_picture_;
  QAction* save_picture_;
  QAction* copy_info_;
  std::optional<RunSummary> summary_;
  QString last_folder_;
};

}  // namespace mironea
