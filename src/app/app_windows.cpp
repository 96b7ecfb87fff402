/*
 * Builds the main window from the services, then the other windows as its children, and hands it
 * the pointers it opens them by. The history and station windows are left to factories that the
 * main window keeps and runs later, so these capture the services by value and the main window as
 * a plain pointer.
 */
#include "app/app_windows.h"

#include "windows/apn_window.h"
#include "windows/boot_window.h"
#include "windows/company_window.h"
#include "windows/dealer_window.h"
#include "windows/gps_window.h"
#include "windows/history_window.h"
#include "windows/station_window.h"

namespace pw {

AppWindows CreateWindows(const AppServices& services,
                         const std::function<void(QWidget*)>& created) {
  // Returns the pointer it was given, so it can wrap a `new` expression; an empty `created` is
  // skipped.
  const auto made = [&](auto* window) {
    if (created) created(window);
    return window;
  };
  AppWindows w;
  w.Form1 = std::make_unique<TForm1>(services.link, services.messages, services.ports,
                                     *services.settings);
  made(w.Form1.get());
  // Stays valid when `w` is returned: moving the unique_ptr hands over ownership, the window
  // itself stays where it is.
  TForm1* form1 = w.Form1.get();
  form1->setRecord(services.record);
  const PageContext context = form1->pageContext();
  w.Form2 = made(new TForm2(context, form1));
  w.Form3 = made(new TForm3([form1](const QString& caption) { form1->setWindowTitle(caption); },
                            services.programDir, form1));
  w.Form3->setMessageSink(services.messages);
  w.Form4 = made(new TForm4(context, form1));
  w.Form5 = made(new TForm5(context, form1));
  w.Form6 = made(new TForm6(context, form1));
  form1->setPageWindows(w.Form2, w.Form4, w.Form5, w.Form6);
  // Not one of the six: made at the first Ctrl+H, and it reads the record only when shown.
  form1->setHistoryWindow([services, form1]() -> QWidget* {
    auto* history = new HistoryWindow(services.history, services.messages, form1);
    history->setFileFolder(FileFolder(services.settings));
    // With `history` as the context object, the connection ends when that window is destroyed.
    if (services.record)
      QObject::connect(services.record, &WindowRecord::appended, history, [history] {
        if (history->isVisible()) history->reload();
      });
    return history;
  });
  form1->setStationWindow([services, form1]() -> QWidget* {
    auto* window = new StationWindow(services.orders, services.messages, form1);
    window->setPorts([form1] {
      QList<StationPort> ports;
      for (const auto& [name, identity] : form1->portsWithIdentity()) ports.append({name, identity});
      return ports;
    });
    // Asks for a new page context at each call instead of keeping the one taken above.
    window->setDealerPassword([form1] { return form1->pageContext().dealerPassword(); });
    window->setDefaultTiming(services.timing);
    window->setFileFolder(FileFolder(services.settings));
    return window;
  });
  return w;
}

}  // namespace pw
