/*
 * Checks how a company name is stored in image/1.txt and how the window for it behaves: refusals,
 * Cancel, the caption callback and the message box. The fixture gives every test a new temporary
 * folder with an image folder in it, and fileBytes() reads the file back raw, so encoding and line
 * end are compared exactly. Two tests use a bare folder instead to provoke a failed save.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "link/cp936.h"
#include "pages/company/company_file.h"
#include "windows/company_window.h"
#include "support/hex.h"
#include "support/recording_sink.h"

using namespace pw;
using pw::test::Hex;

namespace {

class CompanyName : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("image"));
  }
  QByteArray fileBytes() const {
    QFile f(company::CompanyFilePath(dir.path()));
    // The marker tells a file that was never written from one written empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  QTemporaryDir dir;
};

TEST_F(CompanyName, FileHoldsTheCp936TextAndCrLf) {
  EXPECT_EQ(company::CompanyFilePath("/opt/pw"), "/opt/pw/image/1.txt");
  EXPECT_EQ(company::SaveCompanyName(dir.path(), "ABC"), "");
  EXPECT_EQ(fileBytes(), Hex("41 42 43 0D 0A"));
  EXPECT_EQ(company::SaveCompanyName(dir.path(), QStringLiteral("中文公司")), "");
  EXPECT_EQ(fileBytes(), *cp936::encode(QStringLiteral("中文公司")) + "\r\n");
  // Four characters of two bytes each in CP936, plus CR and LF: 4 * 2 + 2 = 10.
  EXPECT_EQ(fileBytes().size(), 10);
  EXPECT_EQ(company::SaveCompanyName(dir.path(), "X"), "");  // a shorter name replaces it whole
  EXPECT_EQ(fileBytes(), Hex("58 0D 0A"));
}

TEST_F(CompanyName, RefusalsWriteNothing) {
  ASSERT_EQ(company::SaveCompanyName(dir.path(), "ABC"), "");
  EXPECT_EQ(company::SaveCompanyName(dir.path(), ""), "不能为空!");
  // The emoji has no CP936 code. The encodable A before it must not reach the file either, so the
  // ABC saved first has to survive.
  const QString unencodable = company::SaveCompanyName(dir.path(), QStringLiteral("A\U0001F600"));
  EXPECT_TRUE(unencodable.contains("公司名称"));
  EXPECT_EQ(fileBytes(), Hex("41 42 43 0D 0A"));
}

TEST_F(CompanyName, MissingFolderIsReportedAndNotCreated) {
  // The fixture's own folder already has image in it, so this case needs one without.
  QTemporaryDir bare;
  const QString error = company::SaveCompanyName(bare.path(), "ABC");
  EXPECT_TRUE(error.contains("image")) << error.toStdString();
  EXPECT_FALSE(QDir(bare.path()).exists("image"));
}

TEST_F(CompanyName, WindowSavesClosesAndTitlesTheMainWindow) {
  QString caption = "unchanged";
  test::RecordingSink sink;
  TForm3 w([&](const QString& c) { caption = c; }, dir.path());
  w.setMessageSink(&sink);
  EXPECT_EQ(w.windowTitle(), "备注");
  auto* name = w.findChild<QLineEdit*>("Edit1");
  auto* save = w.findChild<QPushButton*>("Button1");
  auto* cancel = w.findChild<QPushButton*>("Button2");

  w.show();
  // Edit1 is still empty: the refusal goes to the sink and the window stays up for another try.
  save->click();  // empty
  EXPECT_EQ(sink.texts, QStringList{"不能为空!"});
  EXPECT_TRUE(w.isVisible());

  name->setText("ABC");
  cancel->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(caption, "unchanged");
  EXPECT_EQ(fileBytes(), "<missing>");

  w.show();
  // The ABC typed before Cancel must be gone when the window is shown again.
  EXPECT_TRUE(name->text().isEmpty());
  name->setText(QStringLiteral("公司"));
  save->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(caption, QStringLiteral("公司"));
  EXPECT_EQ(fileBytes(), *cp936::encode(QStringLiteral("公司")) + "\r\n");
}

TEST_F(CompanyName, WindowWithoutTheFolderStaysOpenAndKeepsTheCaption) {
  QTemporaryDir bare;
  QString caption = "unchanged";
  test::RecordingSink sink;
  TForm3 w([&](const QString& c) { caption = c; }, bare.path());
  w.setMessageSink(&sink);
  w.show();
  w.findChild<QLineEdit*>("Edit1")->setText("ABC");
  w.findChild<QPushButton*>("Button1")->click();
  ASSERT_EQ(sink.texts.size(), 1);
  EXPECT_TRUE(sink.texts[0].contains("image"));
  EXPECT_TRUE(w.isVisible());
  // A failed save must not run the callback, or the main window would show a name that no file
  // holds.
  EXPECT_EQ(caption, "unchanged");
  EXPECT_FALSE(QDir(bare.path()).exists("image"));
}

TEST_F(CompanyName, WindowIsCyanAndWithoutASinkRefusesInTheProgramsBox) {
  TForm3 w([](const QString&) {}, dir.path());
  w.show();
  EXPECT_EQ(w.grab().toImage().pixelColor(1, 1), QColor(0, 255, 255));

  QWidget* parent = nullptr;
  QString title, text;
  QStringList buttons;
  // The click below blocks in the modal box's own event loop, so this check is queued beforehand
  // and runs inside that loop. Its last step presses the box's button, which ends the loop and
  // lets click() return.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    parent = box->parentWidget();
    title = box->windowTitle();
    text = box->text();
    for (QAbstractButton* b : box->buttons()) buttons << b->text();
    box->buttons().first()->click();
  });
  w.findChild<QPushButton*>("Button1")->click();  // empty
  EXPECT_EQ(parent, &w);
  EXPECT_EQ(title, "写码");
  EXPECT_EQ(text, "不能为空!");
  EXPECT_EQ(buttons, QStringList{"确定"});
  EXPECT_TRUE(w.isVisible());
}

}  // namespace
