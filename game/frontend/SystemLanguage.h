#pragma once

#include <cstdint>
#include <string_view>

namespace Kovrail {

// The device's language, as authored languages name the devices they are picked for. Stored
// in data as the number, so values never change; new languages go before Unknown's number.
enum class SystemLanguage : std::int32_t {
  English = 0,
  Russian = 1,
  Ukrainian = 2,
  Belarusian = 3,
  Kazakh = 4,
  German = 5,
  French = 6,
  Spanish = 7,
  Italian = 8,
  Portuguese = 9,
  Polish = 10,
  Czech = 11,
  Turkish = 12,
  Chinese = 13,
  Japanese = 14,
  Korean = 15,
  Unknown = 100,
};

// The language of a POSIX locale name ("ru_RU.UTF-8", "de", "en_GB@euro"); Unknown for "C",
// "POSIX", an empty name or a language not listed.
SystemLanguage SystemLanguageOfLocale(std::string_view locale);

// The language of the messages locale in the environment: LC_ALL, else LC_MESSAGES, else LANG
// (the first that is set and not empty).
SystemLanguage DeviceSystemLanguage();

}  // namespace Kovrail
