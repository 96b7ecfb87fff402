/*
 * Declares a dialog that holds its own copy of the page context.
 */
#pragma once
#include <QDialog>

#include "pages/page_context.h"

namespace pw {

class TForm2 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm2(const PageContext& context, QWidget* parent = nullptr);

 private:
  PageContext context_;
};

}  // namespace pw
