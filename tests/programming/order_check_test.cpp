// An order checked before anything is written, from real plan and settings
// files: a page some row would write short of a field is refused naming the
// page, the field and the file; a value the window would refuse is refused on
// its row; a row's cell fills in or overrides the shared value; and the
// summary shows what goes out, passwords as stars.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "programming/files/order_check.h"

namespace pw::programming {
namespace {

class OrderChecks : public testing::Test {
 protected:
  QString File(const QString& name, const QByteArray& content) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
  }
  OrderCheck Check(const QByteArray& plan, const QByteArray& profile) {
    return CheckOrderFiles(File("plan.csv", plan), profile.isEmpty() ? QString() : File("shared.json", profile),
                           "708219", "COM3");
  }
  QTemporaryDir dir;
};

QByteArray Profile(const QByteArray& pages) {
  return R"({"format": "pocwriter-profile", "version": 2, )" + pages + "}";
}
const QByteArray kMain = R"("main": {"ip": "10.1.2.3", "switch": "on"})";

TEST_F(OrderChecks, EachOrderIsTakenOrRefusedForWhatItLacksOrHolds) {
  struct Case {
    const char* what;
    QByteArray plan;
    QByteArray profile;  // empty: none
    ExitCode code;
    QStringList mentions;  // in the one problem's text (several: all in it)
  };
  const QString shared = dir.filePath("shared.json");
  const Case cases[] = {
      {"the APN shared without its password (read --all without --with-passwords)",
       "account,password\n1001,p1\n1002,p2\n", Profile(kMain + R"(, "apn": {"name": "cmnet"})"), kExitFileError,
       {"每一行", "APN设置", "缺少APN密码", "配置文件 " + shared, "apn-password", "没有包括密码"}},
      {"the rows give the password the file lacks", "account,password,apn-password\n1001,p1,a1\n1002,p2,a2\n",
       Profile(kMain + R"(, "apn": {"name": "cmnet"})"), kExitOk, {}},
      {"one row leaves its cell empty", "account,password,apn-password\n1001,p1,a1\n1002,p2,\n1003,p3,a3\n",
       Profile(kMain + R"(, "apn": {"name": "cmnet"})"), kExitFileError, {"第2行", "APN密码"}},
      {"no page needs the passwords the file lacks", "account,password\n1001,p1\n",
       Profile(kMain + R"(, "boot": {"message1": "hi", "message2": ""})"), kExitOk, {}},
      {"the main page's password given by no one", "account\n1001\n1002\n", Profile(kMain), kExitFileError,
       {"每一行", "主设置", "缺少密码", "配置文件 " + shared, "password"}},
      {"a page only the plan gives, short of a field", "account,password,apn-name\n1001,p1,cmnet\n",
       Profile(kMain), kExitFileError, {"APN设置", "缺少APN密码", "计划文件 " + dir.filePath("plan.csv")}},
      {"no settings file, the plan short of the IP", "account,password\n1001,p1\n", {}, kExitFileError,
       {"主设置", "IP地址、电话", "ip、switch"}},
      {"a shared value the window refuses", "account,password\n1001,p1\n",
       Profile(R"("main": {"ip": "300.1.2.3", "switch": "on"})"), kExitRefused, {"第1行（文件第2行）", "IP地址"}},
      {"a row's value the window refuses, named by its column", "account,password\n1001,p1\n12345678901234567,p2\n",
       Profile(kMain), kExitRefused, {"第2行（文件第3行，列 account）", "账号太长"}},
      {"a bad value on a page short of a field: both told, the value's code",
       "account,password\n1001,p1\n",
       Profile(kMain + R"(, "apn": {"name": "cmnetcmnetcmnetcmnetcmnetcmnetcmnet"})"), kExitRefused,
       {"APN名称"}},
      {"two rows with one account", "account,password\n1001,p1\n1001,p2\n", Profile(kMain), kExitRefused,
       {"第1行与第2行的账号相同"}},
      {"a settings file that is not there", "account,password\n1001,p1\n", "missing", kExitFileError,
       {"无法读取配置文件"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OrderCheck check =
        c.profile == "missing" ? CheckOrderFiles(File("plan.csv", c.plan), dir.filePath("gone.json"), "708219", "COM3")
                               : Check(c.plan, c.profile);
    EXPECT_EQ(check.code(), c.code) << check.texts().join('\n').toStdString();
    EXPECT_EQ(check.ok(), c.code == kExitOk);
    const QString all = check.texts().join('\n');
    for (const QString& m : c.mentions) EXPECT_TRUE(all.contains(m)) << m.toStdString() << "\n" << all.toStdString();
    if (c.code == kExitFileError && !check.jobs.isEmpty()) {
      EXPECT_EQ(check.problems.size(), 1) << "the rows short alike are told once: " << all.toStdString();
    }
  }
}

TEST_F(OrderChecks, ARowsCellOverridesTheSharedValueAndAnEmptyCellKeepsIt) {
  const OrderCheck check = Check("account,password,apn-name\n1001,p1,3gnet\n1002,p2,\n",
                                 Profile(kMain + R"(, "apn": {"name": "cmnet", "password": "secret"})"));
  ASSERT_TRUE(check.ok()) << check.texts().join('\n').toStdString();
  ASSERT_EQ(check.jobs.size(), 2);
  EXPECT_EQ(check.jobs[0].values.pages.value(page_name::kApn), (FieldMap{{"name", "3gnet"}, {"password", "secret"}}));
  EXPECT_EQ(check.jobs[1].values.pages.value(page_name::kApn), (FieldMap{{"name", "cmnet"}, {"password", "secret"}}));
  EXPECT_EQ(check.jobs[1].values.pages.value(page_name::kMain),
            (FieldMap{{"ip", "10.1.2.3"}, {"switch", "on"}, {"account", "1002"}, {"password", "p2"}}));
  EXPECT_EQ(check.jobs[0].dealerPassword, "708219");
}

TEST_F(OrderChecks, APasswordFromTheEnvironmentFillsThePageIn) {
  OrderInput in;
  in.planPath = "plan.csv";
  in.profilePath = "shared.json";
  in.profile.pages[page_name::kMain] = {{"ip", "10.1.2.3"}, {"switch", "off"}, {"password", "p"}};
  in.profile.pages[page_name::kApn] = {{"name", "cmnet"}};
  PlanRow row;
  row.number = 1;
  row.line = 2;
  row.values.pages[page_name::kMain] = {{"account", "1001"}};
  in.rows = {row};
  in.port = "COM3";
  in.dealerPassword = "708219";
  EXPECT_EQ(CheckOrder(in).code(), kExitFileError);
  in.sources.environment.values.pages[page_name::kApn] = {{"password", "from-env"}};
  const OrderCheck check = CheckOrder(in);
  EXPECT_TRUE(check.ok()) << check.texts().join('\n').toStdString();
  EXPECT_EQ(check.jobs.value(0).values.pages.value(page_name::kApn).value("password"), "from-env");
}

TEST_F(OrderChecks, TheSummaryShowsTheSharedSettingsAndTheFirstRowsWithPasswordsAsStars) {
  QByteArray plan = "account,password,dealer-password\n";
  for (int i = 1; i <= 7; ++i) plan += QByteArray::number(1000 + i) + ",rowpw" + QByteArray::number(i) + ",dl\n";
  const OrderCheck check = Check(plan, Profile(kMain + R"(, "apn": {"name": "cmnet", "password": "apnsecret"})"));
  ASSERT_TRUE(check.ok()) << check.texts().join('\n').toStdString();
  const OrderSummary& s = check.summary;
  EXPECT_EQ(s.rows, 7);
  ASSERT_EQ(s.pages.size(), 2);
  EXPECT_EQ(s.pages[0].title, "主设置");
  EXPECT_EQ(s.pages[0].fromRows, (QStringList{"账号", "密码"}));
  EXPECT_EQ(s.pages[1].title, "APN设置");
  ASSERT_EQ(s.pages[1].shared.size(), 2);
  EXPECT_EQ(s.pages[1].shared[0].value, "cmnet");
  EXPECT_EQ(s.pages[1].shared[1].value, kHiddenValue);
  ASSERT_EQ(s.firstRows.size(), kShownRows);
  EXPECT_EQ(s.firstRows[4].number, 5);

  const QString text = SummaryText(s);
  for (const char* shown : {"将写入 7 台对讲机", "APN设置：APN名称 cmnet，APN密码 ******", "每行自己的：账号、密码", "电话 开",
                               "前 5 行：", "第5行：账号 1005，密码 ******，经销商密码 ******"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
  for (const char* hidden : {"apnsecret", "rowpw", "第6行"})
    EXPECT_FALSE(text.contains(QString::fromUtf8(hidden))) << hidden << "\n" << text.toStdString();
}

}  // namespace
}  // namespace pw::programming
