// The 面付指示書 commands of the main window and 用紙比較 (the job's fields,
// then the print preview or the PDF file), as the program reaches them.
// Their code needs Qt's print support, which the first frame does not: on
// Linux it lives in a module beside the program, loaded at the first
// command; elsewhere it is linked into the program.
#pragma once

#include <QString>
#include <memory>

#include "core/job_sheet.h"
#include "diagram/sheet.h"

class QWidget;

namespace mironea {

class JobSheetCommands {
 public:
  virtual ~JobSheetCommands() = default;
  // What JobSheetOutput::SavePdf and JobSheetOutput::Print do, with the
  // job's fields and the folder of this session kept between commands;
  // SavePdf gives the file it wrote, or nothing when cancelled.
  virtual QString SavePdf(QWidget* parent, JobSheetRequest request,
                          const DrawOptions& options) = 0;
  virtual void Print(QWidget* parent, JobSheetRequest request,
                     const DrawOptions& options) = 0;
};

// New commands, from the module when the program has one (loaded once and
// kept). Throws Exception, naming the module, when it cannot be loaded.
std::unique_ptr<JobSheetCommands> LoadJobSheetCommands();

}  // namespace mironea

// The module's one entry point (and the linked code's): new commands,
// owned by the caller.
extern "C" mironea::JobSheetCommands* mironea_new_job_sheet_commands();
