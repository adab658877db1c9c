// The 面付指示書 commands linked into the program (Windows, and the window
// tests).
#include "job_sheet_commands.h"

namespace mironea {

std::unique_ptr<JobSheetCommands> LoadJobSheetCommands() {
  return std::unique_ptr<JobSheetCommands>(mironea_new_job_sheet_commands());
}

}  // namespace mironea
