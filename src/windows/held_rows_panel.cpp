#include "windows/held_rows_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "record/entry_from_page.h"

namespace pw {
namespace {

enum Column { kRow, kAccount, kLabel, kPort, kTime, kMayHold, kColumns };

QString PagesText(const QStringList& pages) {
  QStringList titles;
  for (const QString& page : pages) titles.append(record::PageTitle(page));
  return titles.join(QStringLiteral("、"));
}

}  // namespace

QString HeldRowsPanel::MayHold(const record::RowClaim& row) {
  const QString verified =
      row.pages.isEmpty() ? QString() : QStringLiteral("已校验：%1；").arg(PagesText(row.pages));
  switch (row.hold) {
    case record::RowHold::Partial: return verified + QStringLiteral("其余没有写入");
    case record::RowHold::Pending: return verified + QStringLiteral("其余可能已写入，没有校验");
    case record::RowHold::Writing: return verified + QStringLiteral("写入中断，可能已写入一部分");
    case record::RowHold::Verified: return QStringLiteral("已校验");
  }
  return QString();
}

HeldRowsPanel::HeldRowsPanel(QWidget* parent) : QGroupBox(QStringLiteral("待确认的行"), parent) {
  auto* layout = new QVBoxLayout(this);
  table_ = new QTableWidget(0, kColumns, this);
  table_->setAccessibleName(QStringLiteral("待确认的行"));
  table_->setHorizontalHeaderLabels(
      {QStringLiteral("行"), QStringLiteral("账号"), QStringLiteral("标签"), QStringLiteral("串口"),
       QStringLiteral("时间"), QStringLiteral("可能写入")});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setToolTip(QStringLiteral("写入后没有校验或只写入了一部分的行：对讲机可能持有它们"));
  const int line = QFontMetrics(font()).lineSpacing();
  table_->setMinimumHeight(3 * line + 12);
  table_->setMaximumHeight(7 * line + 12);
  layout->addWidget(table_);

  auto* actions = new QHBoxLayout;
  auto* portLabel = new QLabel(QStringLiteral("读取串口:"), this);
  port_ = new QComboBox(this);
  port_->setAccessibleName(QStringLiteral("确认用的串口"));
  port_->setToolTip(QStringLiteral("接着这台对讲机的串口：确认时读取它"));
  portLabel->setBuddy(port_);
  confirm_ = new QPushButton(QStringLiteral("确认"), this);
  confirm_->setAccessibleName(QStringLiteral("确认"));
  confirm_->setAutoDefault(false);
  confirm_->setToolTip(QStringLiteral("读取所选串口上的对讲机：持有这一行就补写没有写完的页面并校验"));
  release_ = new QPushButton(QStringLiteral("放弃…"), this);
  release_->setAccessibleName(QStringLiteral("放弃"));
  release_->setAutoDefault(false);
  release_->setToolTip(QStringLiteral("对讲机已不在（丢失、退回、损坏）时：这一行交给下一台对讲机"));
  actions->addWidget(portLabel);
  actions->addWidget(port_, 1);
  actions->addWidget(confirm_);
  actions->addWidget(release_);
  layout->addLayout(actions);

  result_ = new QLabel(this);
  result_->setAccessibleName(QStringLiteral("确认结果"));
  result_->setWordWrap(true);
  result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(result_);

  connect(table_, &QTableWidget::itemSelectionChanged, this, &HeldRowsPanel::updateButtons);
  connect(port_, &QComboBox::currentIndexChanged, this, &HeldRowsPanel::updateButtons);
  connect(confirm_, &QPushButton::clicked, this, [this] {
    if (const record::RowClaim* row = chosenRow()) emit confirmRequested(row->row, port_->currentText(), row->label);
  });
  connect(release_, &QPushButton::clicked, this, [this] {
    if (const record::RowClaim* row = chosenRow()) emit releaseRequested(row->row);
  });
  setRows({});
}

void HeldRowsPanel::setRows(const QList<record::RowClaim>& rows) {
  const record::RowClaim* was = chosenRow();
  const int chosen = was ? was->row : 0;
  rows_ = rows;
  table_->setRowCount(int(rows_.size()));
  int select = rows_.isEmpty() ? -1 : 0;
  for (int i = 0; i < rows_.size(); ++i) {
    const record::RowClaim& r = rows_[i];
    const QStringList cells{QString::number(r.row),
                            r.account,
                            r.label,
                            r.port,
                            r.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                            MayHold(r)};
    for (int c = 0; c < kColumns; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      item->setToolTip(cells[c]);
      table_->setItem(i, c, item);
    }
    if (r.row == chosen) select = i;
  }
  if (select >= 0) table_->selectRow(select);
  setTitle(rows_.isEmpty() ? QStringLiteral("待确认的行：没有")
                           : QStringLiteral("待确认的行：%1 行").arg(rows_.size()));
  updateButtons();
}

void HeldRowsPanel::setPorts(const QStringList& ports) {
  const QString was = port_->currentText();
  port_->clear();
  port_->addItems(ports);
  if (ports.contains(was)) port_->setCurrentText(was);
  updateButtons();
}

void HeldRowsPanel::setBusyPorts(const QStringList& ports) {
  busy_ = ports;
  updateButtons();
}

void HeldRowsPanel::setWorking(bool working) {
  working_ = working;
  updateButtons();
}

void HeldRowsPanel::setLocked(bool locked) {
  locked_ = locked;
  updateButtons();
}

void HeldRowsPanel::showResult(const QString& text) {
  result_->setText(text);
  result_->setAccessibleDescription(text);
}

QString HeldRowsPanel::result() const { return result_->text(); }

const record::RowClaim* HeldRowsPanel::chosenRow() const {
  const QList<QTableWidgetItem*> chosen = table_->selectedItems();
  if (chosen.isEmpty()) return nullptr;
  const int i = chosen.first()->row();
  return i >= 0 && i < rows_.size() ? &rows_[i] : nullptr;
}

void HeldRowsPanel::updateButtons() {
  const record::RowClaim* row = chosenRow();
  // A row whose own port writes now may be getting its rest right there.
  const bool free = row && !working_ && !locked_ && !busy_.contains(row->port);
  confirm_->setEnabled(free && port_->count() > 0);
  release_->setEnabled(free);
  port_->setEnabled(!working_ && !locked_);
  table_->setEnabled(!locked_);
}

}  // namespace pw
