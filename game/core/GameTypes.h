/*
 * Defines the enumerations as int32 values with explicit numbers, each paired with a ToString
 * overload in its own namespace, so an unqualified call finds the right one through its argument's
 * type. The plain enumerations turn a value into text with a switch and fall back to the number.
 * ALSCode differs: it is a set of bits with its own operators, and its text is built by testing
 * the value against a table of flags. A new enumerator therefore needs a matching case, or a table
 * row for ALSCode, or it shows as a number.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The game's shared enumerations. ToString gives an enumerator's name, as the game's texts
// show it ("{0:G}"); a value without a name shows as its decimal number.

namespace Kovrail {

enum class TrainType : std::int32_t { Type_81_71 = 0, Type_M110 = 1 };

// Moving covers both directions, so the state alone does not tell opening from closing.
enum class DoorState : std::int32_t { Closed = 0, Open = 1, Moving = 2 };

enum class DoorSide : std::int32_t { Left = 0, Right = 1 };

// The sign carries the direction and zero is the middle position, so a value-initialised reverser
// is neutral.
enum class ReverserPosition : std::int32_t { Backward = -1, Neutral = 0, Forward = 1 };

// Costs and the limit of five live with the penalty list.
enum class PenaltyType : std::int32_t {
  None = 0,
  PASSED_STATION = 1,
  MISSED_STATION = 2,
  DOORS_OPEN = 3,
  UNUSED_ANNOUNCER_ON_ARRIVE = 4,
  UNUSED_ANNOUNCER_ON_DEPART = 5,
  PASSED_RED = 6,
  OVERSPEEDING = 7,
};

// Invalid is -1, so a value-initialised item is a Sound; code that wants an invalid one must say
// so.
enum class AnnouncerItemType : std::int32_t { Invalid = -1, Sound = 0, Timer = 1, RandomSound = 2 };

enum class VectorAxis : std::int32_t { X = 0, Y = 1, Z = 2 };

// The fixed underlying type lets the enumeration hold any int32, such as one cast from a stored
// number. The switch has no default, so a value like 2 matches no case, drops out of it and is
// returned as "2". The other switch-based overloads work the same way.
inline std::string ToString(TrainType value) {
  switch (value) {
    case TrainType::Type_81_71:
      return "Type_81_71";
    case TrainType::Type_M110:
      return "Type_M110";
  }
  return std::to_string(static_cast<std::int32_t>(value));
}

inline std::string ToString(DoorState value) {
  switch (value) {
    case DoorState::Closed:
      return "Closed";
    case DoorState::Open:
      return "Open";
    case DoorState::Moving:
      return "Moving";
  }
  return std::to_string(static_cast<std::int32_t>(value));
}

inline std::string ToString(DoorSide value) {
  switch (value) {
    case DoorSide::Left:
      return "Left";
    case DoorSide::Right:
      return "Right";
  }
  return std::to_string(static_cast<std::int32_t>(value));
}

inline std::string ToString(ReverserPosition value) {
  switch (value) {
    case ReverserPosition::Backward:
      return "Backward";
    case ReverserPosition::Neutral:
      return "Neutral";
    case ReverserPosition::Forward:
      return "Forward";
  }
  return std::to_string(static_cast<std::int32_t>(value));
}

inline std::string ToString(PenaltyType value) {
  switch (value) {
    case PenaltyType::None:
      return "None";
    case PenaltyType::PASSED_STATION:
      return "PASSED_STATION";
    case PenaltyType::MISSED_STATION:
      return "MISSED_STATION";
    case PenaltyType::DOORS_OPEN:
      return "DOORS_OPEN";
    case PenaltyType::UNUSED_ANNOUNCER_ON_ARRIVE:
      return "UNUSED_ANNOUNCER_ON_ARRIVE";
    case PenaltyType::UNUSED_ANNOUNCER_ON_DEPART:
      return "UNUSED_ANNOUNCER_ON_DEPART";
    case PenaltyType::PASSED_RED:
      return "PASSED_RED";
    case PenaltyType::OVERSPEEDING:
      return "OVERSPEEDING";
  }
  return std::to_string(static_cast<std::int32_t>(value));
}

inline std::string ToString(AnnouncerItemType value) {
  switch (value) {
    case AnnouncerItemType::Invalid:
      return "Invalid";
    case AnnouncerItemType::Sound:
      return "Sound";
    case AnnouncerItemType::Timer:
      return "Timer";
    case AnnouncerItemType::RandomSound:
      return "RandomSound";
  }
  return std::to_string(static_cast<std::int32_t>(value));
}

inline std::string ToString(VectorAxis value) {
  switch (value) {
    case VectorAxis::X:
      return "X";
    case VectorAxis::Y:
      return "Y";
    case VectorAxis::Z:
      return "Z";
  }
  return std::to_string(static_cast<std::int32_t>(value));
}

namespace Signalling {

// Speed codes sent by the track; a set of flags.
enum class ALSCode : std::int32_t {
  // None has no bit of its own, so test for it with ==; HasFlag with None is true for every value.
  None = 0,
  // Each flag below is a separate power of two, which lets one value hold several; a new flag
  // needs the next free bit, 64.
  ALSOCh = 1,
  ALS0 = 2,
  ALS40 = 4,
  ALS60 = 8,
  ALS70 = 16,
  ALS80 = 32,
};

// A scoped enumeration has no bitwise operators of its own, so these convert to the underlying
// integer and back. ALS0 | ALS40 is 2 | 4, which gives 6, a legal value although no enumerator has
// it.
constexpr ALSCode operator|(ALSCode a, ALSCode b) {
  return static_cast<ALSCode>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr ALSCode operator&(ALSCode a, ALSCode b) {
  return static_cast<ALSCode>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
// Toggles flags: 6 ^ 4 turns ALS40 off and leaves ALS0, while a second ^ 4 turns it on again.
constexpr ALSCode operator^(ALSCode a, ALSCode b) {
  return static_cast<ALSCode>(static_cast<std::int32_t>(a) ^ static_cast<std::int32_t>(b));
}
// Inverts all 32 bits, not just the named ones: ~ALS0 is -3. That is right as a mask for clearing
// a flag with &, but shown as text it reads "-3", since its high bits name no flag.
constexpr ALSCode operator~(ALSCode a) {
  return static_cast<ALSCode>(~static_cast<std::int32_t>(a));
}
constexpr ALSCode& operator|=(ALSCode& a, ALSCode b) { return a = a | b; }
constexpr ALSCode& operator&=(ALSCode& a, ALSCode b) { return a = a & b; }
// True when every flag of `flags` is set in `value` (None is in every value).
constexpr bool HasFlag(ALSCode value, ALSCode flags) { return (value & flags) == flags; }

// A combination reads as its flags' names joined by ", " ("ALS0, ALS40"); a value with bits
// that name no flag reads as its number.
inline std::string ToString(ALSCode value) {
  // The order of the rows is the order of the names in the text, whichever way the flags were
  // combined.
  constexpr struct {
    ALSCode flag;
    std::string_view name;
  } names[] = {{ALSCode::ALSOCh, "ALSOCh"}, {ALSCode::ALS0, "ALS0"},   {ALSCode::ALS40, "ALS40"},
               {ALSCode::ALS60, "ALS60"},   {ALSCode::ALS70, "ALS70"}, {ALSCode::ALS80, "ALS80"}};
  // Zero matches no row and would come out as an empty string, so it is answered first.
  if (value == ALSCode::None) return "None";
  std::string text;
  // Holds the bits not yet named. For 6 it goes from 6 to 4 at ALS0 and to 0 at ALS40, giving
  // "ALS0, ALS40".
  auto rest = static_cast<std::int32_t>(value);
  for (const auto& [flag, name] : names) {
    if (!HasFlag(value, flag)) continue;
    if (!text.empty()) text += ", ";
    text += name;
    rest &= ~static_cast<std::int32_t>(flag);
  }
  // A leftover bit discards the names collected so far: 66 finds ALS0 but leaves 64, so the result
  // is "66" and not a partial list.
  return rest == 0 ? text : std::to_string(static_cast<std::int32_t>(value));
}

}  // namespace Signalling

namespace Interface {

enum class ControllerType : std::int32_t { SliderLeft = 0, SliderRight = 1, Buttons = 2 };

// Zero is Press, whereas UIControllerConfiguration starts from Click through its own initialiser.
enum class PositionChangeMode : std::int32_t { Press = 0, Click = 1 };

inline std::string ToString(ControllerType value) {
  switch (value) {
    case ControllerType::SliderLeft:
      return "SliderLeft";
    case ControllerType::SliderRight:
      return "SliderRight";
    case ControllerType::Buttons:
      return "Buttons";
  }
  return std::to_string(static_cast<std::int32_t>(value));
}

inline std::string ToString(PositionChangeMode value) {
  switch (value) {
    case PositionChangeMode::Press:
      return "Press";
    case PositionChangeMode::Click:
      return "Click";
  }
  return std::to_string(static_cast<std::int32_t>(value));
}

}  // namespace Interface

namespace Customization {

// There is no enumerator for "nothing": a value-initialised replacement is a BodySkin.
enum class ReplacementType : std::int32_t {
  BodySkin = 0,
  InteriorSkin = 1,
  CabineSkin = 2,
  MaskType = 3,
  ARSBlock = 4,
  Controller = 5,
  Pneumatic = 6,
  Couch = 7,
  Handrail = 8,
};

enum class CustomizationPlace : std::int32_t { Interior = 0, Exterior = 1, Pult = 2 };

inline std::string ToString(ReplacementType value) {
  switch (value) {
    case ReplacementType::BodySkin:
      return "BodySkin";
    case ReplacementType::InteriorSkin:
      return "InteriorSkin";
    case ReplacementType::CabineSkin:
      return "CabineSkin";
    case ReplacementType::MaskType:
      return "MaskType";
    case ReplacementType::ARSBlock:
      return "ARSBlock";
    case ReplacementType::Controller:
      return "Controller";
    case ReplacementType::Pneumatic:
      return "Pneumatic";
    case ReplacementType::Couch:
      return "Couch";
    case ReplacementType::Handrail:
      return "Handrail";
  }
  return std::to_string(static_cast<std::int32_t>(value));
}

inline std::string ToString(CustomizationPlace value) {
  switch (value) {
    case CustomizationPlace::Interior:
      return "Interior";
    case CustomizationPlace::Exterior:
      return "Exterior";
    case CustomizationPlace::Pult:
      return "Pult";
  }
  return std::to_string(static_cast<std::int32_t>(value));
}

}  // namespace Customization

}  // namespace Kovrail
