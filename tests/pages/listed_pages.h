#pragma once
// The pages the program lists, as the suites over every page take them, and a
// value for every field of each that its page's checks take. A page added to
// the list is in every such suite, and fails there until it is given values.

#include <QMap>
#include <QString>
#include <vector>

#include "pages/common/page_description.h"

namespace pw::test {

inline const QMap<QString, PageValues>& SampleValues() {
  static const QMap<QString, PageValues> samples{
      {page_name::kMain, {{"ip", "10.1.2.3"}, {"account", "13800000001"}, {"password", "12345"}, {"switch", "on"}}},
      {page_name::kApn, {{"name", "cmnet"}, {"password", "apnpw"}}},
      {page_name::kBoot, {{"message1", "欢迎使用"}, {"message2", "POC"}}},
      {page_name::kGps, {{"address", "gps.example.cn"}, {"port", "7018"}, {"deviceId", "13800000000"},
                         {"terminalId", "T1"}}},
      {page_name::kDealer, {{"newPassword", "654321"}}},
  };
  return samples;
}

inline std::vector<QString> ListedPageNames() {
  std::vector<QString> names;
  for (const PageDescription& p : PageDescriptions()) names.push_back(p.name);
  return names;
}

}  // namespace pw::test
