#pragma once

#include "game/train/BaseTrain.h"

namespace Kovrail {

// A computer-driven train: its driver is one of its systems, and it has no cab controls.
class AITrain : public BaseTrain {
  KOVRAIL_TYPE(AITrain)

  void ChangeDoorsState() override;
  void EnableCabineLight() override {}
  void EnablePultLight() override {}
  void EnableHeadLight() override {}
  void PlayAnnouncer() override;
  void SetHorn(bool) override {}
  HeadWagon* GetHead() override;
  bool CanExit() override { return false; }
};

}  // namespace Kovrail
