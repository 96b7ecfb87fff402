#pragma once
// The program's six windows, created once in a fixed order and kept for the
// whole run: the main window first, then the windows its buttons open.

#include <QString>
#include <functional>
#include <memory>

#include "app/tform1.h"
#include "station/order_source.h"
#include "windows/window_record.h"

class QSettings;

namespace pw {

class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;

// What the windows are built from; main() supplies the production pieces.
struct AppServices {
  Link* link = nullptr;
  MessageSink* messages = nullptr;
  host::PortSource* ports = nullptr;
  const QSettings* settings = nullptr;
  QString programDir;  // the company name window writes beside the program
  WindowRecord* record = nullptr;  // where exchanges are recorded; may be null
  StoreOpener history;             // the record the history window reads; may be empty
  station::OrderSource orders;     // the orders the window "批量编程" runs; may be empty
  Timing timing = Timing::Fixed;   // the setting link/timing: where its quick timing box starts
};

// The other windows are children of Form1 and end with it.
struct AppWindows {
  std::unique_ptr<TForm1> Form1;
  TForm2* Form2 = nullptr;
  TForm3* Form3 = nullptr;
  TForm4* Form4 = nullptr;
  TForm5* Form5 = nullptr;
  TForm6* Form6 = nullptr;
};

// Creates the windows in the order TForm1, TForm2, TForm3, TForm4, TForm5,
// TForm6; none is shown. `created`, when given, sees each one as it is made.
// The history window is made at the first Ctrl+H in TForm1, the window
// "批量编程" at the first Ctrl+B.
AppWindows CreateWindows(const AppServices& services,
                         const std::function<void(QWidget*)>& created = {});

}  // namespace pw
