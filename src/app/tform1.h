#pragma once
// The main window TForm1: the port list and dealer password that every exchange
// uses, the main settings and their write and read, and the buttons that open
// the settings windows. It is given the link (Comm1 and ReplyHex live there),
// where messages go, where ports come from and the settings, so a test can build
// it alone.

#include <QWidget>
#include <functional>
#include <memory>

#include "app/profile_save_dialog.h"
#include "pages/main/main_exchange.h"
#include "windows/page_context.h"

class QDialog;
class QPushButton;
class QSettings;
namespace Ui {
class TForm1;
}

namespace pw {

namespace host {
class PortSource;
}

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  TForm1(Link* link, MessageSink* messages, host::PortSource* ports, const QSettings& settings,
         QWidget* parent = nullptr);
  ~TForm1() override;

  // The windows that Button4, Button5, Button6 and Button7 show; they are
  // created after this one.
  void setPageWindows(QDialog* form2, QDialog* form4, QDialog* form5, QDialog* form6);

  // Where exchanges are recorded (may stay null: nothing is); before pageContext().
  void setRecord(WindowRecord* record) { record_ = record; }
  // Makes the window Ctrl+H shows, at the first Ctrl+H: it is not on the
  // path to the first paint.
  void setHistoryWindow(std::function<QWidget*()> make) { makeHistory_ = std::move(make); }
  QWidget* historyWindow() const { return history_; }
  // Makes the window Ctrl+B shows ("批量编程"), at its first showing.
  void setStationWindow(std::function<QWidget*()> make) { makeStation_ = std::move(make); }
  QWidget* stationWindow() const { return station_; }

  // The port list as it stands: each port with what the system says of its
  // adapter (the entry's tooltip).
  QList<QPair<QString, QString>> portsWithIdentity() const;

  // What the settings windows are given of this one.
  PageContext pageContext() const;

  // What this window and the APN and boot message windows hold, as a
  // settings file takes it: each page something was typed or read into.
  programming::Profile heldSettings() const;
  // Asks where "保存为配置文件…" saves and whether with the passwords;
  // Qt's dialogs when not set.
  void setProfileSaveChooser(std::function<std::optional<ProfileSaveChoice>(const programming::Profile&)> choose) {
    chooseProfileSave_ = std::move(choose);
  }

 public slots:
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void Button7Click();
  void ShowHistory();
  // Shows the window "批量编程" beside this one; made at the first call.
  QWidget* ShowStation();
  // "保存为配置文件…" (Ctrl+S, and the window's context menu).
  void SaveAsProfile();
  void CheckBox1Click();
  void GetChange(quint32 eventCode);

 private:
  void FormCreate();
  void InstallKeyFilters();
  void FillPortList();
  void LinkBusyChanged(bool busy);
  void SwitchTabStop();

  mainpage::MainValues Values() const;
  mainpage::MainPageHooks Hooks(QPushButton* pressed);
  void ShowReply(const mainpage::MainDisplay& display);

  std::unique_ptr<::Ui::TForm1> ui;
  Link* link_;
  MessageSink* messages_;
  host::PortSource* ports_;
  QDialog* form2_ = nullptr;
  QDialog* form4_ = nullptr;
  QDialog* form5_ = nullptr;
  QDialog* form6_ = nullptr;
  WindowRecord* record_ = nullptr;
  std::function<QWidget*()> makeHistory_;
  QWidget* history_ = nullptr;
  std::function<QWidget*()> makeStation_;
  QWidget* station_ = nullptr;
  std::function<std::optional<ProfileSaveChoice>(const programming::Profile&)> chooseProfileSave_;
  std::unique_ptr<FileFolder> folder_;
};

}  // namespace pw
