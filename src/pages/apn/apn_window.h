/*
 * Declares a Qt dialog that holds its page context by value.
 */
#pragma once
#include <QDialog>

#include "pages/page_context.h"

namespace pw {

class TForm4 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm4(const PageContext& context, QWidget* parent = nullptr);

 private:
  PageContext context_;
};

}  // namespace pw
