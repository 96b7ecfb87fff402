// A profile file of any bytes: read or refused with a message; what is read
// writes back to a profile that reads the same.
#include <cstdlib>

#include "fuzz_input.h"
#include "programming/files/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pw::programming;
  const auto parsed = ProfileFromJson(pw::fuzz::Input(data, size).rest());
  if (const Profile* profile = std::get_if<Profile>(&parsed)) {
    const auto again = ProfileFromJson(ProfileToJson(*profile));
    if (!std::holds_alternative<Profile>(again)) std::abort();
    if (ProfileToJson(std::get<Profile>(again)) != ProfileToJson(*profile)) std::abort();
  }
  return 0;
}
