// The job's fields dialog of the 面付指示書, answered as a user would under
// Qt's offscreen platform.
#include "job_sheet_output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDate>
#include <optional>
#include <string>

#include "window_test_fixture.h"

namespace {

using mironea::AskJobFields;
using mironea::JobFields;
using window_test::Answer;
using window_test::Modals;

// 日付 typed and the dialog's answer: the date the page writes
// (yyyy-MM-dd), or, for a text that is no date, the reason shown under the
// field while the dialog stays open.
TEST(JobFieldsDialog, TakesADateAsTypedCommonlyAndRefusesWhatIsNone) {
  const std::string today =
      QDate::currentDate().toString(Qt::ISODate).toStdString();
  const QString unreadable = "日付として読めません（例: 2027-01-31）";
  const struct Case {
    QString typed;
    std::optional<std::string> taken;
    QString reason;
  } cases[] = {
      {"2027-01-31", "2027-01-31", {}},
      {"2027/1/31", "2027-01-31", {}},
      {"2027.12.3", "2027-12-03", {}},
      {"２０２７／１／３１", "2027-01-31", {}},
      {"２０２７－０１－３１", "2027-01-31", {}},
      {"2027年1月31日", "2027-01-31", {}},
      {"20270131", "2027-01-31", {}},
      {"  2027-01-31　", "2027-01-31", {}},
      {"2028/2/29", "2028-02-29", {}},
      // Empty still means today.
      {"", today, {}},
      {"　", today, {}},
      {"2027/1/32", std::nullopt, "2027年1月の日は 1 から 31 までです"},
      {"2027/1/0", std::nullopt, "2027年1月の日は 1 から 31 までです"},
      {"2027/2/29", std::nullopt, "2027年2月の日は 1 から 28 までです"},
      {"2027年4月31日", std::nullopt, "2027年4月の日は 1 から 30 までです"},
      {"2027/13/1", std::nullopt, "月は 1 から 12 までです"},
      {"2027-1/31", std::nullopt, unreadable},
      {"27/1/31", std::nullopt, unreadable},
      {"2027/1/31/", std::nullopt, unreadable},
      {"0000-01-01", std::nullopt, unreadable},
      {"来週", std::nullopt, unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    Modals m;
    m.job_product = "名刺";
    m.job_date = c.typed;
    std::optional<JobFields> fields;
    Answer(m, [&] { fields = AskJobFields(nullptr, {}); });
    ASSERT_TRUE(m.job_seen);
    if (c.taken) {
      EXPECT_EQ(m.job_refusals, 0);
      ASSERT_TRUE(fields.has_value());
      EXPECT_EQ(fields->date, *c.taken);
      EXPECT_EQ(fields->product, "名刺");
    } else {
      // Enter left the dialog open, the reason under 日付, the field
      // focused to be put right; then cancelled.
      EXPECT_EQ(m.job_refusals, 1);
      EXPECT_EQ(m.job_date_note, c.reason);
      EXPECT_EQ(m.job_focus_after_refusal, "date");
      EXPECT_FALSE(fields.has_value());
    }
  }
}

// A date refused, then put right: the reason goes once the field holds a
// date, Enter takes it, and the next opening proposes it as written.
TEST(JobFieldsDialog, ADateRefusedThenPutRightIsTaken) {
  Modals m;
  m.job_product = "名刺";
  m.job_date = "2027/1/32";
  m.job_date_retry = "2027/1/31";
  std::optional<JobFields> fields;
  Answer(m, [&] { fields = AskJobFields(nullptr, {.customer = "山田印刷"}); });
  EXPECT_EQ(m.job_refusals, 1);
  EXPECT_EQ(m.job_date_note, "2027年1月の日は 1 から 31 までです");
  EXPECT_FALSE(m.job_note_after_retry);
  ASSERT_TRUE(fields.has_value());
  EXPECT_EQ(fields->date, "2027-01-31");
  EXPECT_EQ(fields->customer, "山田印刷");

  Modals again;
  again.job_product = "名刺";
  Answer(again, [&] { fields = AskJobFields(nullptr, *fields); });
  EXPECT_EQ(again.job_date_proposed, "2027-01-31");
  ASSERT_TRUE(fields.has_value());
  EXPECT_EQ(fields->date, "2027-01-31");
}

// Minimised as a window manager may, the dialog comes back at once: the
// windows behind it take no input while it is open.
TEST(JobFieldsDialog, MinimisedComesBackAtOnce) {
  Modals m;
  m.job_product = "名刺";
  m.job_minimise = true;
  std::optional<JobFields> fields;
  Answer(m, [&] { fields = AskJobFields(nullptr, {}); });
  EXPECT_TRUE(m.job_restored);
  EXPECT_GE(m.job_minimised_ticks, 1);
  ASSERT_TRUE(fields.has_value());
  EXPECT_EQ(fields->product, "名刺");
}

}  // namespace
