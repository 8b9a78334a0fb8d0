// Anchors the game library so that it always has at least one translation unit.
namespace Kovrail {
int GameLibraryVersion() { return 1; }
}  // namespace Kovrail
