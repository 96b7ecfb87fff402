#pragma once
// The history window: the programming record in a table, newest first,
// filtered by account and by port, and what it shows exported to CSV. It
// reads the record each time it is shown, and again when an exchange adds to
// it. When the record cannot be read it says why instead of the table.

#include <QDialog>
#include <functional>
#include <memory>

#include "link/messages.h"
#include "windows/file_folder.h"
#include "windows/history_model.h"
#include "windows/history_query.h"

namespace Ui {
class HistoryWindow;
}

namespace pw {

class HistoryWindow : public QDialog {
  Q_OBJECT
 public:
  // `open` gives the record to read; `messages` hears what the export says.
  HistoryWindow(StoreOpener open, MessageSink* messages, QWidget* parent = nullptr);
  ~HistoryWindow() override;

  // Where the export goes: asks the user by default; empty: cancelled.
  void setFileChooser(std::function<QString()> choose) { chooseFile_ = std::move(choose); }
  // Where the export's chooser opens (the Documents folder, then the last one used).
  void setFileFolder(const FileFolder& folder) { folder_ = folder; }

  const HistoryModel& model() const { return model_; }

 public slots:
  // Reads the record again with the filters as they stand.
  void reload();
  void exportCsv();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QString askForFile();
  void showMessage(const QString& text);
  void fitColumns();
  void offerPorts();

  std::unique_ptr<Ui::HistoryWindow> ui_;
  StoreOpener open_;
  MessageSink* messages_;
  std::function<QString()> chooseFile_;
  FileFolder folder_;
  std::unique_ptr<record::Store> store_;
  HistoryModel model_;
  bool fitted_ = false;
};

}  // namespace pw
