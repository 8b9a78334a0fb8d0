#pragma once

namespace engine {
class World;
}

namespace Kovrail {

class IDrive;

// A world's live drive: the service through which the areas below game/drive reach the game
// manager. Look it up once (Awake) and read Get() when the drive is needed; it is null
// before a game manager wakes, after it goes, and in tests without one.
class ActiveDrive {
 public:
  explicit ActiveDrive(engine::World&) {}
  IDrive* Get() const { return m_drive; }
  // The first drive to register stays until it withdraws.
  void Register(IDrive& drive) {
    if (!m_drive) m_drive = &drive;
  }
  void Withdraw(const IDrive& drive) {
    if (m_drive == &drive) m_drive = nullptr;
  }
  // Drops whichever drive is registered, so that the next one to wake takes its place.
  void Clear() { m_drive = nullptr; }

 private:
  IDrive* m_drive = nullptr;
};

}  // namespace Kovrail
