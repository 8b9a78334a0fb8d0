/*
 * Keeps one pixel size for the whole process in two file-local ints; setting 0 by 600 stores 1 by
 * 600.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace engine {

namespace {
int g_width = Screen::kDefaultWidth;
int g_height = Screen::kDefaultHeight;
}  // namespace

int Screen::GetWidth() { return g_width; }
int Screen::GetHeight() { return g_height; }

void Screen::SetResolution(int width, int height) {
  g_width = std::max(width, 1);
  g_height = std::max(height, 1);
}

}  // namespace engine
