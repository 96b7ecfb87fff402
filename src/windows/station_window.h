#pragma once
// The window "批量编程": an order (a plan file, one row per radio, and a
// shared profile) programmed on several cables at once, each cable taking the
// next radio plugged into it. It shows what the station's ports tell, one
// tile per port, and starts and stops the station; what the tiles say, the
// rate and the last results come from StationBoard.

#include <QDialog>
#include <QList>
#include <functional>
#include <memory>

#include "link/messages.h"
#include "link/timing.h"
#include "station/order_source.h"
#include "station/radio_label.h"
#include "station/station.h"
#include "station/station_board.h"
#include "windows/file_folder.h"

class QLabel;
class QThread;
class QWidget;

namespace Ui {
class StationWindow;
}

namespace pw {

class HeldRowsPanel;

// A port of the main window's list, with what the system says of its adapter.
struct StationPort {
  QString name;
  QString identity;
};

class StationWindow : public QDialog {
  Q_OBJECT
 public:
  StationWindow(station::OrderSource orders, MessageSink* messages, QWidget* parent = nullptr);
  ~StationWindow() override;

  // The ports offered, asked afresh each time the window is shown while idle.
  void setPorts(std::function<QList<StationPort>()> ports) { ports_ = std::move(ports); }
  // The main window's dealer password: what the window's own field
  // 经销商密码 starts from each time it is shown, until the dealer changes it there.
  void setDealerPassword(std::function<QString()> password) { dealerPassword_ = std::move(password); }
  // The timing the quick timing box starts with (the setting link/timing).
  void setDefaultTiming(Timing timing);
  // Milliseconds since the epoch: the real time, unless a test gives its own.
  void setClock(std::function<qint64()> now) { now_ = std::move(now); }
  // Asked when the window is closed while the order runs; true: stop and close.
  void setCloseQuestion(std::function<bool()> ask) { askClose_ = std::move(ask); }
  // Asked before 放弃 gives a held row up (the question as shown); true: give it up.
  void setReleaseQuestion(std::function<bool(const QString& question)> ask) { askRelease_ = std::move(ask); }
  // Where the file buttons ask for a file (a test answers for the user).
  void setFileChooser(std::function<QString(const QString& caption, const QString& filter)> choose) {
    chooseFile_ = std::move(choose);
  }

  // Where the plan and profile choosers open (the Documents folder, then the
  // last one used).
  void setFileFolder(const FileFolder& folder) { folder_ = folder; }

  // Where 导出清单… writes, given the name it suggests (a test answers for
  // the user); empty: cancelled.
  void setExportFileChooser(std::function<QString(const QString& suggested)> choose) {
    chooseExportFile_ = std::move(choose);
  }

  // The plan (and profile) to program; its rows are counted from the record.
  void setPlan(const QString& plan, const QString& profile = QString());

  bool running() const { return station_ != nullptr; }
  const station::StationBoard* board() const { return board_.get(); }
  // The ports ticked.
  QStringList chosenPorts() const;
  QString countsText() const;
  HeldRowsPanel* heldRows() const { return held_; }
  // What "将写入" shows: what the order will write, or why it cannot start.
  QString summaryText() const;

 public slots:
  void start();
  void stop();
  // Writes the order's customer's list (without passwords) to a file asked for.
  void exportList();

 signals:
  // Every port has returned after a start.
  void finished();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fillPorts();
  // One tile for each port ticked, while no order runs.
  void portsChosen();
  void showCounts();
  void showBoard();
  void setRunning(bool running);
  void stationFinished();
  void makeTiles(int count);
  // The window's height at its width never less than its rows need: a text
  // wrapped to more lines there would squeeze the tiles' captions over each other.
  void keepRowsWhole();
  // The window's size with nothing scrolled away.
  QSize wholeSize() const;
  // The labels scanned and waiting, each with the radio it will go to.
  void showLabels();
  // A line typed or scanned into the label field: to the radio waiting for it.
  void labelEntered();
  // The order as the window's fields ask for it, on these ports.
  station::OrderRequest request(const QStringList& ports) const;
  // Every port listed, ticked or not: 确认 may read a radio on any of them.
  QStringList listedPorts() const;
  // The order the held rows come from: the running one, else the plan as the
  // record has it now.
  station::PreparedOrder* shownOrder() const;
  void refreshHeld();
  void confirmRow(int row, const QString& port, const QString& label);
  void rowChecked(const station::RowCheck& check);
  void releaseRow(int row);
  QString askForExportFile(const QString& suggested);

  station::OrderSource orders_;
  MessageSink* messages_;
  std::function<QList<StationPort>()> ports_;
  std::function<QString()> dealerPassword_;
  std::function<qint64()> now_;
  std::function<bool()> askClose_;
  std::function<bool(const QString&)> askRelease_;
  std::function<QString(const QString&, const QString&)> chooseFile_;
  FileFolder folder_;
  std::function<QString(const QString&)> chooseExportFile_;

  // The fixed widgets and layouts; the tiles are made in code, one per port.
  std::unique_ptr<Ui::StationWindow> ui_;
  bool dealerEdited_ = false;  // typed here: no longer follows the main window's
  struct TileWidgets {
    QWidget* frame;
    QLabel* port;
    QLabel* state;
    QLabel* detail;
    QLabel* hint;
  };
  QList<TileWidgets> tiles_;
  QString runningStatus_;  // what the status says while the order runs
  QString shownFiles_;     // the plan and profile the counts were last shown for
  HeldRowsPanel* held_ = nullptr;  // the tab 待确认的行

  std::unique_ptr<station::PreparedOrder> prepared_;
  std::unique_ptr<station::Station> station_;
  std::unique_ptr<station::StationBoard> board_;
  // The labels of the running order when 扫码 is ticked; kept past the
  // station, whose ports ask it until they return.
  std::unique_ptr<station::LabelDesk> labels_;
  // The plan as the record has it while no order runs: its held rows.
  std::unique_ptr<station::PreparedOrder> heldOrder_;
  // A 确认 reading a radio, on a thread of its own.
  QThread* checking_ = nullptr;
  // Closed while running: the writes in progress finish, then it closes.
  bool closeWhenStopped_ = false;
};

}  // namespace pw
