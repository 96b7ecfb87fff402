#include "windows/history_window.h"

#include <QDir>
#include <QHeaderView>
#include <QSaveFile>
#include <QShowEvent>

#include "record/export.h"
#include "ui_history.h"
#include "windows/csv_save_dialog.h"
#include "windows/fonts.h"
#include "windows/placement.h"

namespace pw {

HistoryWindow::HistoryWindow(StoreOpener open, MessageSink* messages, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::HistoryWindow>()), open_(std::move(open)), messages_(messages) {
  ui_->setupUi(this);
  // A window of its own beside the main one, which stays usable meanwhile.
  setWindowFlag(Qt::Window);
  setModal(false);
  setFont(SongFont(14));
  ui_->table->setModel(&model_);
  ui_->table->verticalHeader()->setVisible(false);
  // Measured after setFont, so the rows follow the window's own font, with 8 pixels to spare.
  ui_->table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  ui_->table->horizontalHeader()->setStretchLastSection(true);
  ui_->table->horizontalHeader()->setHighlightSections(false);
  ui_->table->setTextElideMode(Qt::ElideRight);
  ui_->portBox->lineEdit()->setPlaceholderText(QStringLiteral("全部串口"));
  ui_->portBox->lineEdit()->setClearButtonEnabled(true);
  connect(ui_->searchButton, &QPushButton::clicked, this, &HistoryWindow::reload);
  connect(ui_->accountEdit, &QLineEdit::returnPressed, this, &HistoryWindow::reload);
  // activated answers only the user's choice, so offerPorts can refill the box without setting off
  // another reload.
  connect(ui_->portBox, &QComboBox::activated, this, &HistoryWindow::reload);
  connect(ui_->exportButton, &QPushButton::clicked, this, &HistoryWindow::exportCsv);
  connect(ui_->closeButton, &QPushButton::clicked, this, &QDialog::close);
  KeepOnScreen(this);
}

// Defined here because the header only declares Ui::HistoryWindow, and unique_ptr needs the whole
// type to delete it.
HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::showEvent(QShowEvent* event) {
  // A spontaneous show comes from the desktop, as when a minimised window is restored; the rows
  // already loaded then stay.
  if (!event->spontaneous()) reload();
  QDialog::showEvent(event);
}

void HistoryWindow::showMessage(const QString& text) {
  ui_->message->setText(text);
  ui_->pages->setCurrentWidget(ui_->messagePage);
  ui_->status->clear();
  ui_->exportButton->setEnabled(false);
  model_.setEntries({});
}

void HistoryWindow::reload() {
  // The store stays open from one reload to the next. An empty opener counts as an Unavailable
  // error without text.
  if (!store_) {
    auto opened = open_ ? open_() : record::Result<std::unique_ptr<record::Store>>(record::StoreError{
                                               record::StoreError::Kind::Unavailable, QString()});
    if (auto* error = std::get_if<record::StoreError>(&opened)) {
      showMessage(QStringLiteral("无法显示编程记录。\n\n%1").arg(error->message));
      return;
    }
    store_ = std::move(std::get<std::unique_ptr<record::Store>>(opened));
  }
  const HistoryFilter filter{ui_->accountEdit->text(), ui_->portBox->currentText()};
  auto loaded = LoadHistory(*store_, filter);
  if (auto* error = std::get_if<record::StoreError>(&loaded)) {
    // A server that went away is asked again at the next look.
    store_.reset();
    // The error lives in `loaded`, a local value, so its text is still there after the store is
    // gone.
    showMessage(QStringLiteral("无法读取编程记录。\n\n%1").arg(error->message));
    return;
  }
  const HistoryRows& rows = std::get<HistoryRows>(loaded);
  model_.setEntries(rows.entries);
  ui_->pages->setCurrentWidget(ui_->tablePage);
  ui_->exportButton->setEnabled(!rows.entries.isEmpty());
  if (rows.more)
    ui_->status->setText(QStringLiteral("只显示最新的 %1 条记录；更早的请按账号或串口查询").arg(kHistoryShown));
  else if (rows.entries.isEmpty())
    ui_->status->setText(filter.account.trimmed().isEmpty() && filter.port.trimmed().isEmpty()
                             ? QStringLiteral("还没有记录")
                             : QStringLiteral("没有符合条件的记录"));
  else
    ui_->status->setText(QStringLiteral("共 %1 条记录").arg(rows.entries.size()));
  // Rows filtered by port name no other port, so the choices are rebuilt only from a load without
  // that filter.
  if (filter.port.trimmed().isEmpty()) offerPorts();
  // An empty table doesn't use up the one fitting, which would then know only the headers.
  if (!fitted_ && !rows.entries.isEmpty()) fitColumns();
}

// The ports the record names, to pick from; typing any other still works.
void HistoryWindow::offerPorts() {
  // clear() empties the edit as well, so what was typed is put back at the end.
  const QString typed = ui_->portBox->currentText();
  ui_->portBox->clear();
  ui_->portBox->addItem(QString());
  ui_->portBox->addItems(model_.ports());
  ui_->portBox->setEditText(typed);
}

// Once, on the first rows: after that the user's widths stay.
void HistoryWindow::fitColumns() {
  fitted_ = true;
  QHeaderView* header = ui_->table->horizontalHeader();
  for (int column = 0; column < HistoryModel::Values; ++column) {
    ui_->table->resizeColumnToContents(column);
    // Contents 100 pixels wide give a section of 112; 300 would give 312 and is held to 240, with
    // the rest elided.
    header->resizeSection(column, qMin(header->sectionSize(column) + 12, 240));
  }
}

QString HistoryWindow::askForFile() {
  const QString path =
      AskForCsvFile(this, QStringLiteral("导出编程记录"), folder_.start(),
                    QStringLiteral("编程记录-%1.csv").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
  if (!path.isEmpty()) folder_.chosen(path);
  return path;
}

void HistoryWindow::exportCsv() {
  const QString path = chooseFile_ ? chooseFile_() : askForFile();
  if (path.isEmpty()) return;
  // Written whole or not at all: a half-written export would look complete.
  QSaveFile file(path);
  const QByteArray csv = record::EntriesCsv(model_.entries());
  // A failed or short write stops the chain before commit(), and the QSaveFile then drops its
  // temporary file and leaves what was at the path before.
  const bool written = file.open(QIODevice::WriteOnly) && file.write(csv) == csv.size() && file.commit();
  const QString shown = QDir::toNativeSeparators(path);
  // The path goes in last, or together with the error text, so that a "%1" in a file name isn't
  // taken for a place to fill.
  const QString text = written ? QStringLiteral("已导出 %1 条记录到 %2").arg(model_.entries().size()).arg(shown)
                               : QStringLiteral("无法导出到 %1（%2）").arg(shown, file.errorString());
  if (messages_) messages_->show(text);
}

}  // namespace pw
