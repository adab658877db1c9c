// The quote store at the size of years of quotes: saving one, listing and
// searching 10,000, and opening the file (which reads every page once).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "core/quote_store.h"

namespace {

namespace fs = std::filesystem;
using mironea::Quote;
using mironea::QuoteStore;

constexpr int kQuotes = 10000;
constexpr size_t kPdfSize = 24000;  // about a 面付指示書 page

// The same i gives the same quote, since the texts come from remainders of i and the bytes from a
// generator seeded with it. For i = 123 the customer is 田中デザイン123 (123 % 5 = 3), the product 名刺
// 26, the person 担当4, the note empty and the copies 1123.
Quote MakeQuote(int i) {
  static const char* const kCustomers[] = {"山田印刷", "佐藤商事", "鈴木紙業",
                                           "田中デザイン", "高橋書店"};
  Quote q;
  q.job = {.customer = std::string(kCustomers[i % 5]) + std::to_string(i),
           .product = "名刺 " + std::to_string(i % 97),
           .person = "担当" + std::to_string(i % 7),
           .note = i % 100 == 0 ? "再版・特色" : "",
           .date = "2025-06-03"};
  q.inputs.run.copies = std::to_string(1000 + i);
  q.figures = {.sheet = "四六判 全紙 そのまま",
               .count = "132",
               .best_count = "142",
               .structure = "そのまま 8×4 / 90°回転 13×3",
               .press_sheets = "1,234",
               .whole_sheets = "1,234",
               .area = "34.40",
               .weight = "3601.2",
               .paper_price = "12,345",
               .plates = "8",
               .printing = "60,000",
               .total = "75,200",
               .unit_price = "7.52"};
  // Random bytes hardly compress, so the PDFs alone come to about 240 MB over kQuotes quotes.
  std::mt19937 gen(static_cast<uint32_t>(i));
  q.pdf.resize(kPdfSize);
  for (char& c : q.pdf) c = static_cast<char>(gen() & 0xff);
  return q;
}

// One file of kQuotes quotes for every benchmark, made at the first use and
// removed at the end.
struct Fixture {
  fs::path dir;
  fs::path file;
  Fixture() {
    dir = fs::temp_directory_path() /
          ("mironea-quote-bench-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left; a missing folder is no error.
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / mironea::kQuoteDatabaseFileName;
    auto store = QuoteStore::Open(file);
    if (!store.ok()) {
      std::fprintf(stderr, "%s\n", store.error.message.c_str());
      std::abort();
    }
    // The time printed includes making the quotes, not just saving them.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kQuotes; ++i) {
      if (!(*store.value)->Save(MakeQuote(i)).ok()) std::abort();
    }
    const std::chrono::duration<double> took =
        std::chrono::steady_clock::now() - start;
    std::fprintf(stderr, "filled %d quotes in %.1f s, %.1f MB\n", kQuotes,
                 took.count(), static_cast<double>(fs::file_size(file)) / 1e6);
  }
  ~Fixture() { fs::remove_all(dir); }
};

// Built by the first call and destroyed at normal exit. Each benchmark calls it ahead of its timed
// loop, so the filling is never measured.
Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_OpenQuoteStore(benchmark::State& state) {
  const fs::path file = Shared().file;
  for (auto _ : state) {
    // The store goes out of scope at the end of each pass, so closing it is timed too.
    auto store = QuoteStore::Open(file);
    if (!store.ok()) state.SkipWithError(store.error.message.c_str());
    benchmark::DoNotOptimize(store);
  }
}
// Judged by wall clock, because CPU time would leave out waiting for the disk.
BENCHMARK(BM_OpenQuoteStore)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveQuote(benchmark::State& state) {
  auto store = std::move(*QuoteStore::Open(Shared().file).value);
  const Quote q = MakeQuote(123);
  // These saves go into the shared file, which the benchmarks run after this one open as well.
  for (auto _ : state) {
    auto n = store->Save(q);
    if (!n.ok()) state.SkipWithError(n.error.message.c_str());
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_SaveQuote)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListQuotes(benchmark::State& state, const char* search) {
  auto store = std::move(*QuoteStore::Open(Shared().file).value);
  size_t rows = 0;
  for (auto _ : state) {
    auto list = store->List(search);
    if (!list.ok()) state.SkipWithError(list.error.message.c_str());
    rows = list.value->size();
    benchmark::DoNotOptimize(list);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(BM_ListQuotes, all, "")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Among the made quotes 222 customers contain this text: i must be a multiple of 5 starting with
// 1, which gives 2 of two digits, 20 of three and 200 of four.
BENCHMARK_CAPTURE(BM_ListQuotes, customer, "山田印刷1")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// MakeQuote writes this note for every hundredth quote, 100 in all.
BENCHMARK_CAPTURE(BM_ListQuotes, note, "特色")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// No text from MakeQuote contains this; % and _ would be wildcards in an SQL LIKE pattern.
BENCHMARK_CAPTURE(BM_ListQuotes, none, "%_見つからない")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_GetQuote(benchmark::State& state) {
  auto store = std::move(*QuoteStore::Open(Shared().file).value);
  for (auto _ : state) {
    auto q = store->Get("2025-5000");
    if (!q.ok()) state.SkipWithError(q.error.message.c_str());
    benchmark::DoNotOptimize(q);
  }
}
BENCHMARK(BM_GetQuote)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Defines its own main, so this cannot be linked together with bench_main.cpp, and that file's
// default repetitions and ratio table do not apply here.
BENCHMARK_MAIN();
