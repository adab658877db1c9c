// The 面付指示書 commands from the print module beside the program, loaded
// at the first command: Qt's print support, which the module links, is not
// loaded at start.
#include <dlfcn.h>

#include <QCoreApplication>
#include <QFile>
#include <string>

#include "core/errors.h"
#include "job_sheet_commands.h"

namespace mironea {

namespace {

using NewCommands = JobSheetCommands* (*)();

// The module's entry point, loaded once; the module stays loaded.
NewCommands LoadEntry() {
  static NewCommands entry = nullptr;
  if (entry != nullptr) return entry;
  const QString path = QCoreApplication::applicationDirPath() +
                       QStringLiteral("/" MIRONEA_JOB_SHEET_MODULE);
  const QByteArray file = QFile::encodeName(path);
  // Every symbol now: one the program lacks fails here, not mid-command.
  void* module = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
  void* symbol = module != nullptr
                     ? dlsym(module, "mironea_new_job_sheet_commands")
                     : nullptr;
  if (symbol == nullptr) {
    const char* why = dlerror();
    throw Exception("面付指示書の印刷モジュール「" + path.toStdString() +
                    "」を読み込めませんでした（" +
                    std::string(why != nullptr ? why : "") + "）");
  }
  entry = reinterpret_cast<NewCommands>(symbol);
  return entry;
}

}  // namespace

std::unique_ptr<JobSheetCommands> LoadJobSheetCommands() {
  return std::unique_ptr<JobSheetCommands>(LoadEntry()());
}

}  // namespace mironea
