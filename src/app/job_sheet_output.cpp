// The job's fields dialog and the PDF save.
#include "job_sheet_output.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/errors.h"
#include "platform/fonts.h"
#include "platform/job_sheet_page.h"
#include "platform/save_file.h"
#include "platform/utf8.h"

namespace mironea {

namespace {

// Whether to go on with the fields: at once when the page holds their texts
// whole, else as the user answers the warning that it does not.
bool GoOnWith(QWidget* parent, JobSheet page, const JobFields& fields) {
  page.job = JobFieldItems(fields);
  const std::vector<std::string> cut = JobTextsCut(page);
  if (cut.empty()) return true;
  QStringList names;
  for (const std::string& name : cut) names << FromUtf8(name);
  QMessageBox box(
      QMessageBox::Warning, QStringLiteral("面付指示書"),
      names.join(u'・') +
          QStringLiteral("の文章が長すぎて、面付指示書に全文が入りません。\n"
                         "入りきらない部分は「…」で省略され、"
                         "そのことが面付指示書に記されます。"),
      QMessageBox::Ok | QMessageBox::Cancel, parent);
  box.button(QMessageBox::Ok)->setText(QStringLiteral("このまま続ける"));
  box.button(QMessageBox::Cancel)->setText(QStringLiteral("戻って直す"));
  box.setDefaultButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Ok;
}

}  // namespace

std::optional<JobFields> AskJobFields(QWidget* parent, const JobFields& last) {
  QDialog dialog(parent);
  dialog.setObjectName("job_fields_dialog");
  dialog.setWindowTitle(QStringLiteral("面付指示書"));
  dialog.setFont(ProportionalGothic(12));
  auto* form = new QFormLayout;
  auto field = [&](const char* name, const char* label,
                   const std::string& text) {
    auto* e = new QLineEdit(FromUtf8(text), &dialog);
    e->setObjectName(name);
    e->setMinimumWidth(280);
    form->addRow(FromUtf8(label), e);
    return e;
  };
  QLineEdit* customer = field("customer", "得意先", last.customer);
  QLineEdit* product = field("product", "品名", last.product);
  QLineEdit* person = field("person", "担当", last.person);
  QLineEdit* note = field("note", "備考", last.note);
  QLineEdit* date =
      field("date", "日付",
            last.date.empty()
                ? QDate::currentDate().toString(Qt::ISODate).toStdString()
                : last.date);
  auto* buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog,
                   &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog,
                   &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addWidget(buttons);
  customer->setFocus();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return JobFields{customer->text().toStdString(),
                   product->text().toStdString(), person->text().toStdString(),
                   note->text().toStdString(), date->text().toStdString()};
}

JobSheetOutput::JobSheetOutput()
    : last_folder_(StartFolder(QStandardPaths::DocumentsLocation)) {}

std::optional<JobSheet> JobSheetOutput::AskAndBuild(QWidget* parent,
                                                    JobSheetRequest& request) {
  // The page first: fields that do not read say so before any dialog.
  std::optional<JobSheet> sheet = BuildJobSheet(request);
  if (!sheet) return std::nullopt;
  // A text the page cannot hold whole is said before the page goes on; the
  // user may go back to the fields as typed and shorten it.
  std::optional<JobFields> fields = AskJobFields(parent, fields_);
  while (fields && !GoOnWith(parent, *sheet, *fields)) {
    fields = AskJobFields(parent, *fields);
  }
  if (!fields) return std::nullopt;
  fields_ = *fields;
  request.job = *fields;
  sheet->job = JobFieldItems(*fields);
  return sheet;
}

void JobSheetOutput::Print(QWidget* parent, JobSheetRequest request,
                           const DrawOptions& options) {
  const std::optional<JobSheet> sheet = AskAndBuild(parent, request);
  if (!sheet) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  // The page's own coordinates from the paper's corner.
  printer.setFullPage(true);
  printer.setDocName(FromUtf8(JobSheetFileName(request)));
  QPrintPreviewDialog preview(&printer, parent);
  preview.setObjectName("job_sheet_preview");
  preview.setWindowTitle(QStringLiteral("面付指示書の印刷プレビュー"));
  // Ctrl+P in the preview opens the print dialog, as its print button does.
  for (QAction* action : preview.findChildren<QAction*>()) {
    if (action->text() ==
        QCoreApplication::translate("QPrintPreviewDialog", "Print")) {
      action->setShortcut(QKeySequence::Print);
      action->setShortcutContext(Qt::WindowShortcut);
    }
  }
  QObject::connect(
      &preview, &QPrintPreviewDialog::paintRequested, [&](QPrinter* target) {
        QPainter painter(target);
        PaintJobSheet(painter, target->resolution(), *sheet, options);
      });
  preview.exec();
}

void JobSheetOutput::SavePdf(QWidget* parent, JobSheetRequest request,
                             const DrawOptions& options) {
  const std::optional<JobSheet> sheet = AskAndBuild(parent, request);
  if (!sheet) return;
  const QString path =
      AskSavePath(parent, QStringLiteral("面付指示書をPDFに保存"), last_folder_,
                  FromUtf8(JobSheetFileName(request)),
                  QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
  if (path.isEmpty()) return;
  SaveFileBytes(JobSheetPdf(*sheet, options), path);
}

}  // namespace mironea
