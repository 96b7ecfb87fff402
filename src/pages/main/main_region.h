#pragma once
// The main region of the radio's memory (main_layout.h draws it): IP text,
// account, account password, switch byte and dealer password. Pure functions
// over the window's values.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "pages/main/main_layout.h"

namespace pw::mainpage {

inline constexpr std::uint16_t kRegionAddress = layout::kRead.address;
inline constexpr int kRegionSize = layout::kRead.count;
inline constexpr std::uint16_t kDealerPasswordAddress = layout::kDealerPassword.address;
inline constexpr int kReplyLength = layout::kRead.replyLength();

// What the main window shows, read afresh whenever a frame is built or compared.
struct MainValues {
  std::array<QString, 4> ip{};  // t1..t4
  QString account;              // t5
  QString password;             // t6
  bool switchOn = false;        // RadioButton1 "开" selected
  bool switchOff = true;        // RadioButton2 "关" selected
  QString dealerPassword;       // Edit1
  bool setNewDealerPassword = false;  // CheckBox1
  QString newDealerPassword;    // t7
};

// The 49 data bytes of the write at 0x0010. Throws InputRefused for texts that
// do not fit their fields.
QByteArray MainWriteData(const MainValues& v);
// CountedText of t7 for the write at 0x0048 (at most 7 bytes). Throws InputRefused.
QByteArray NewDealerPasswordData(const MainValues& v);
// The login password bytes (Edit1). Throws InputRefused.
QByteArray LoginPassword(const MainValues& v);

// "" when the 136-character read-back matches the window, "11" otherwise.
QString VerifyMainReply(const QByteArray& reply, const MainValues& screen);

// What a read puts into the window.
struct MainDisplay {
  std::array<QString, 4> ip{};  // all four empty when the IP text does not decode
  QString account;
  QString password;
  std::optional<bool> switchOn;  // nullopt: leave the radio buttons as they are
  QString dealerPassword;        // Edit1 takes it when it differs
};
MainDisplay ShowMainReply(const QByteArray& reply);

}  // namespace pw::mainpage
