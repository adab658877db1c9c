// The 面付指示書 printed or saved as PDF: the job's fields asked for first
// (the last ones of the session proposed), then the print preview and the
// system's print dialog, or the file, written whole.
#pragma once

#include <QString>
#include <optional>

#include "core/job_sheet.h"
#include "diagram/sheet.h"

class QWidget;

namespace mironea {

// The small dialog of the job's fields: 得意先, 品名, 担当, 備考 and 日付
// (today when empty). Enter accepts it, Escape cancels; nothing when
// cancelled. 日付 is given as yyyy-MM-dd whichever common way it was
// typed (2027/1/31, 2027年1月31日, full-width digits...); a text that is
// no date, such as 2027/1/32, is refused: the reason shows under the field
// and the dialog stays open.
std::optional<JobFields> AskJobFields(QWidget* parent, const JobFields& last);

class JobSheetOutput {
 public:
  JobSheetOutput();

  // Asks for the job's fields and the file (proposing 面付指示書_品名_判切.pdf
  // in the folder saved into last) and saves the request's page; a cancel
  // at either dialog saves nothing. A text longer than the page holds is
  // warned of first: このまま続ける goes on with it cut, 戻って直す opens the
  // fields again as typed. Returns the file written, empty when nothing
  // was. Throws Exception for fields that do not read and for a failed
  // write, naming the file.
  QString SavePdf(QWidget* parent, JobSheetRequest request,
                  const DrawOptions& options);

  // Asks for the job's fields (warning of a text too long as SavePdf does)
  // and shows the page in the print preview, whose print button opens the
  // system's print dialog (printer, copies, page setup); a cancel anywhere
  // prints nothing. Throws Exception for fields that do not read.
  void Print(QWidget* parent, JobSheetRequest request,
             const DrawOptions& options);

  // The job's fields last accepted, for this session only.
  const JobFields& fields() const { return fields_; }
  const QString& last_folder() const { return last_folder_; }

 private:
  // The page of the request with the job's fields asked for, or nothing
  // when the fields do not read or the dialog was cancelled.
  std::optional<JobSheet> AskAndBuild(QWidget* parent,
                                      JobSheetRequest& request);

  JobFields fields_;
  QString last_folder_;
};

}  // namespace mironea
