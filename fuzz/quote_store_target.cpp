// Fuzz target: bytes become the quote database file, of any length. It is
// opened with the program's own QuoteStore and, when it opens, listed and
// every quote listed read back with its PDF; then one quote is saved and
// must read back exactly. A file that does not open is said with its path
// and is left byte for byte as it was.
//
// The file lives in a folder of this process's own on a memory-backed file
// system (/dev/shm when it can be written, else the temporary folder), as in
// the data target. The real disk, other processes and kills are the unit
// tests' (src/core/quote_store_test.cpp).
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "checks.h"
#include "core/quote_store.h"

using namespace mironea;
using mironea::fuzz::Check;

namespace {

namespace fs = std::filesystem;

// Quotes read back per input: enough for every seed, few enough that a
// file of many small rows stays quick.
constexpr size_t kMostRead = 64;

std::string MakeFolder(const fs::path& parent) {
  std::string dir = (parent / "mironea-fuzz-XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) return {};
  return dir;
}

const fs::path& Folder() {
  static const fs::path folder = [] {
    std::string dir = MakeFolder("/dev/shm");
    if (dir.empty()) {
      dir = MakeFolder(fs::temp_directory_path());
      if (dir.empty()) fuzz::Fail("no temporary folder");
    }
    static const std::string removed = dir;
    std::atexit([] { fs::remove_all(removed); });
    return fs::path(dir);
  }();
  return folder;
}

void WriteAll(const fs::path& file, const uint8_t* data, size_t size) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Check(fd >= 0, "cannot write the database file");
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    Check(n > 0, "cannot write the database file");
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

std::string ReadAll(const fs::path& file) {
  std::string bytes;
  const int fd = ::open(file.c_str(), O_RDONLY);
  Check(fd >= 0, "cannot read the database file back");
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) bytes.append(buf, buf + n);
  ::close(fd);
  return bytes;
}

// An error names the file and gives a reason.
void CheckError(const QuoteError& e, const fs::path& file) {
  Check(e.message.find("'" + file.string() + "'") != std::string::npos ||
            e.fault == QuoteFault::kNotFound,
        "an error does not name the file");
  Check(e.message.find("（") != std::string::npos ||
            e.fault == QuoteFault::kNotFound,
        "an error gives no reason");
}

Quote Probe() {
  Quote q;
  q.job = {"得意先 %_'", "品名", "担当", "備考\n2行目", "2031-02-03"};
  q.inputs.fields.s_tate = "55";
  q.inputs.fields.s_yoko = "91";
  q.inputs.run.copies = "1000";
  q.figures.sheet = "四六判 全紙 そのまま";
  q.figures.total = "75,200";
  q.pdf = std::string("%PDF-1.4\n\0\xff", 12);
  return q;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path file = Folder() / kQuoteDatabaseFileName;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    fs::path p = file;
    p += suffix;
    ::unlink(p.c_str());
  }
  WriteAll(file, data, size);

  auto opened = QuoteStore::Open(file, std::chrono::milliseconds(0));
  if (!opened.ok()) {
    CheckError(opened.error, file);
    Check(opened.error.fault != QuoteFault::kNotFound,
          "an open says a quote is missing");
    Check(
        ReadAll(file) == std::string(reinterpret_cast<const char*>(data), size),
        "a file that did not open was written to");
    return 0;
  }
  QuoteStore& store = **opened.value;

  auto list = store.List();
  if (!list.ok()) {
    CheckError(list.error, file);
  } else {
    size_t read = 0;
    for (const QuoteSummary& s : *list.value) {
      if (++read > kMostRead) break;
      auto q = store.Get(s.number);
      if (!q.ok()) {
        CheckError(q.error, file);
        continue;
      }
      Check(q.value->number == s.number, "a quote read under another number");
      Check(q.value->job.customer == s.customer &&
                q.value->job.date == s.date &&
                q.value->figures.total == s.total,
            "a quote differs from its line in the list");
      auto pdf = store.Pdf(s.number);
      if (pdf.ok()) {
        Check(*pdf.value == q.value->pdf, "the PDF differs from the quote's");
      } else {
        CheckError(pdf.error, file);
      }
    }
    auto found = store.List("%");
    if (!found.ok()) CheckError(found.error, file);
  }

  // A save is the whole quote or nothing.
  const Quote probe = Probe();
  auto saved = store.Save(probe);
  if (!saved.ok()) {
    CheckError(saved.error, file);
    return 0;
  }
  Check(saved.value->starts_with("2031-"), "a number not of the date's year");
  auto back = store.Get(*saved.value);
  if (back.ok()) {
    Quote expected = probe;
    expected.number = back.value->number;
    expected.created = back.value->created;
    expected.changed = back.value->changed;
    Check(*back.value == expected, "a saved quote reads back otherwise");
  } else {
    CheckError(back.error, file);
  }
  return 0;
}
