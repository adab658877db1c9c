// The job's fields dialog and the PDF save.
#include "job_sheet_output.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "core/errors.h"
#include "platform/fonts.h"
#include "platform/form_windows.h"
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

// 日付 as the page writes it, yyyy-MM-dd, read from the ways a date is
// typed: 2027-01-31, 2027/1/31, 2027.1.31, 2027年1月31日 or 20270131, in
// full-width digits and marks too, spaces around it ignored; today when
// empty. Or, for a text that is no date, why not, said in a few words.
struct DateReading {
  QString date;
  QString refusal;
};

DateReading ReadDate(const QString& typed) {
  QString text = typed.trimmed();
  for (QChar& c : text) {
    const char16_t u = c.unicode();
    if (u >= u'０' && u <= u'９') c = QChar(u'0' + (u - u'０'));
    if (u == u'／') c = u'/';
    if (u == u'－') c = u'-';
    if (u == u'．') c = u'.';
  }
  if (text.isEmpty()) return {QDate::currentDate().toString(Qt::ISODate), {}};
  static const QRegularExpression kForms[] = {
      QRegularExpression(
          QStringLiteral(R"(^(\d{4})([-/.])(\d{1,2})\2(\d{1,2})$)")),
      QRegularExpression(
          QStringLiteral(R"(^(\d{4})年()(\d{1,2})月(\d{1,2})日$)")),
      QRegularExpression(QStringLiteral(R"(^(\d{4})()(\d{2})(\d{2})$)")),
  };
  for (const QRegularExpression& form : kForms) {
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) continue;
    const int year = m.captured(1).toInt();
    const int month = m.captured(3).toInt();
    const int day = m.captured(4).toInt();
    if (year < 1) break;
    if (month < 1 || month > 12) {
      return {{}, QStringLiteral("月は 1 から 12 までです")};
    }
    const QDate date(year, month, day);
    if (!date.isValid()) {
      return {{},
              QStringLiteral("%1年%2月の日は 1 から %3 までです")
                  .arg(year)
                  .arg(month)
                  .arg(QDate(year, month, 1).daysInMonth())};
    }
    return {date.toString(Qt::ISODate), {}};
  }
  return {{}, QStringLiteral("日付として読めません（例: 2027-01-31）")};
}

}  // namespace

std::optional<JobFields> AskJobFields(QWidget* parent, const JobFields& last) {
  QDialog dialog(parent);
  dialog.setObjectName("job_fields_dialog");
  dialog.setWindowTitle(QStringLiteral("面付指示書"));
  dialog.setFont(ProportionalGothic(12));
  // Only moved, resized and closed: minimised, the modal dialog would leave
  // the windows behind it taking no input with nothing shown.
  KeepWindowNormal(&dialog);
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
  // Why 日付 is refused, under the field.
  auto* date_note = new QLabel(&dialog);
  date_note->setObjectName("date_note");
  date_note->setStyleSheet(QStringLiteral("color: #c00000;"));
  date_note->hide();
  form->addRow(static_cast<QWidget*>(nullptr), date_note);
  auto* buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addWidget(buttons);
  auto show_note = [&](const QString& refusal) {
    const bool shown = !date_note->isHidden();
    date_note->setText(refusal);
    if (shown == !refusal.isEmpty()) return;
    date_note->setVisible(!refusal.isEmpty());
    // The dialog's height follows the note's line, in and out.
    layout->activate();
    dialog.resize(dialog.width(), dialog.sizeHint().height());
  };
  QString taken_date;
  // OK and Enter take the fields only with a date.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    const DateReading read = ReadDate(date->text());
    show_note(read.refusal);
    if (!read.refusal.isEmpty()) {
      date->setFocus(Qt::OtherFocusReason);
      date->selectAll();
      return;
    }
    taken_date = read.date;
    dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog,
                   &QDialog::reject);
  // Once said, the reason follows the field's text, and goes with a date.
  QObject::connect(date, &QLineEdit::textChanged, &dialog, [&] {
    if (!date_note->isHidden()) show_note(ReadDate(date->text()).refusal);
  });
  customer->setFocus();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return JobFields{customer->text().toStdString(),
                   product->text().toStdString(), person->text().toStdString(),
                   note->text().toStdString(), taken_date.toStdString()};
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

// Takes the request by value, so the job fields written into it do not reach the caller's copy.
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
  // The preview keeps a pointer to the printer, which is declared first and so outlives it.
  QPrintPreviewDialog preview(&printer, parent);
  preview.setObjectName("job_sheet_preview");
  preview.setWindowTitle(QStringLiteral("面付指示書の印刷プレビュー"));
  // Ctrl+P in the preview opens the print dialog, as its print button does.
  for (QAction* action : preview.findChildren<QAction*>()) {
    // The action is found by its label, looked up in Qt's own translation context so that it
    // matches in the installed language too. If no label matches, no shortcut is set.
    if (action->text() ==
        QCoreApplication::translate("QPrintPreviewDialog", "Print")) {
      action->setShortcut(QKeySequence::Print);
      action->setShortcutContext(Qt::WindowShortcut);
    }
  }
  // The preview can ask for painting more than once, for example after a page setting changes, so
  // each request draws the whole page afresh at the target's resolution. Capturing by reference
  // works because exec below blocks until the preview closes, while the sheet and options are
  // still alive.
  QObject::connect(
      &preview, &QPrintPreviewDialog::paintRequested, [&](QPrinter* target) {
        QPainter painter(target);
        PaintJobSheet(painter, target->resolution(), *sheet, options);
      });
  preview.exec();
}

QString JobSheetOutput::SavePdf(QWidget* parent, JobSheetRequest request,
                                const DrawOptions& options) {
  const std::optional<JobSheet> sheet = AskAndBuild(parent, request);
  if (!sheet) return QString();
  const QString path =
      AskSavePath(parent, QStringLiteral("面付指示書をPDFに保存"), last_folder_,
                  FromUtf8(JobSheetFileName(request)),
                  QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
  if (path.isEmpty()) return QString();
  SaveFileBytes(JobSheetPdf(*sheet, options), path);
  return path;
}

}  // namespace mironea
