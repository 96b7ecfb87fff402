/*
 * Declares a Qt dialog that keeps its page context as a member.
 */
#pragma once
#include <QDialog>

#include "pages/page_context.h"

namespace pw {

class TForm6 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm6(const PageContext& context, QWidget* parent = nullptr);

 private:
  PageContext context_;
};

}  // namespace pw
