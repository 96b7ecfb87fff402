/*
 * Shows the held settings with the tick box for passwords, then asks for a file name in a second
 * dialog. Nothing is written here: the caller gets the path and the tick, or nullopt if either
 * dialog is cancelled.
 */
#include "app/profile_save_dialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "programming/files/order_check.h"
#include "windows/file_folder.h"

namespace pw {

using namespace programming;

QString HeldSettingsText(const Profile& held) {
  QStringList lines;
  // A page the profile does not hold gets no line, so an empty profile gives an empty string; the
  // dialog puts its own text in that place.
  for (Page page : AllPages()) {
    if (!held.has(page)) continue;
    QStringList parts;
    for (const Field& f : FieldsOf(page)) {
      const QString value = held.pages.value(page).value(f->key);
      // value() also gives an empty string for a missing key, so this test tells a field that is
      // not held (left out) from one held empty (listed).
      if (!held.pages.value(page).contains(f->key)) continue;
      // Emptiness is tested before secrecy: an empty password reads "（空）", and only one with
      // content is replaced by the hidden value.
      parts.append(QStringLiteral("%1 %2").arg(f->caption, value.isEmpty() ? QStringLiteral("（空）")
                                                      : f->secret()     ? kHiddenValue
                                                                       : value));
    }
    // Both arguments go into one arg() call, so a "%1" inside a field's value is not taken for a
    // placeholder.
    lines.append(QStringLiteral("%1：%2").arg(PageTitle(page), parts.join(QStringLiteral("，"))));
  }
  return lines.join(QLatin1Char('\n'));
}

namespace {

// Qt's own dialog, labelled in Chinese, as the other file choosers.
QString AskForJsonFile(QWidget* parent, const QString& folder) {
  QFileDialog dialog(parent, QStringLiteral("保存配置文件"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("配置文件 (*.json)"));
  // Added to a name typed without an extension: "配置" becomes "配置.json".
  dialog.setDefaultSuffix(QStringLiteral("json"));
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("保存在:"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("文件名:"));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("文件类型:"));
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("保存"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
  dialog.setLocale(QLocale(QLocale::Chinese, QLocale::China));
  dialog.setDirectory(folder);
  dialog.selectFile(QStringLiteral("配置.json"));
  // An empty string stands for a cancelled dialog.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

}  // namespace

std::optional<ProfileSaveChoice> AskWhereToSaveProfile(QWidget* parent, const Profile& held, FileFolder& folder) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("保存为配置文件"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("将保存窗口中的这些设置："), &dialog));
  auto* shown = new QLabel(held.isEmpty() ? QStringLiteral("（窗口中还没有设置）") : HeldSettingsText(held), &dialog);
  shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(shown);
  auto* passwords = new QCheckBox(QStringLiteral("包括密码"), &dialog);
  layout->addWidget(passwords);
  auto* note = new QLabel(QStringLiteral("不包括密码时，批量编程要从计划文件的列得到密码。\n文件只有您自己能读取。"), &dialog);
  layout->addWidget(note);
  auto* buttons = new QDialogButtonBox(&dialog);
  buttons->addButton(QStringLiteral("保存…"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QString path = AskForJsonFile(parent, folder.start());
  if (path.isEmpty()) return std::nullopt;
  // Reached only with a path picked, so a cancel in either step leaves the remembered folder
  // alone.
  folder.chosen(path);
  // The tick box can still be read after exec(): it belongs to `dialog`, which lives until this
  // function returns.
  return ProfileSaveChoice{path, passwords->isChecked()};
}

}  // namespace pw
