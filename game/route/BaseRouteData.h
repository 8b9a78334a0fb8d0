#pragma once

#include "engine/assets/Asset.h"
#include "game/route/RoutePoint.h"

namespace Kovrail {

// An authored route asset: the points of a line as the editor saved them.
class BaseRouteData : public engine::Asset {
  KOVRAIL_TYPE(BaseRouteData)

  // A fresh copy of the points in saved order (each call builds new point objects).
  virtual RoutePointList GetPoints() const = 0;
  // Replaces the saved points (authoring only).
  virtual bool Save(const RoutePointList& points) = 0;
};

}  // namespace Kovrail
