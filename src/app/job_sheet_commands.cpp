// The 面付指示書 commands over JobSheetOutput: the code of the print module
// on Linux, linked into the program elsewhere.
#include "job_sheet_commands.h"

#include <utility>

#include "job_sheet_output.h"

namespace mironea {

namespace {

class OutputCommands : public JobSheetCommands {
 public:
  QString SavePdf(QWidget* parent, JobSheetRequest request,
                  const DrawOptions& options) override {
    return output_.SavePdf(parent, std::move(request), options);
  }
  void Print(QWidget* parent, JobSheetRequest request,
             const DrawOptions& options) override {
    output_.Print(parent, std::move(request), options);
  }

 private:
  JobSheetOutput output_;
};

}  // namespace

}  // namespace mironea

extern "C" mironea::JobSheetCommands* mironea_new_job_sheet_commands() {
  return new mironea::OutputCommands;
}
