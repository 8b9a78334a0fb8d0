#pragma once

namespace Kovrail {

// The air brakes as the controller, the cab gauges and the sound read them. Pressures in
// gauge units.
class ITrainPneumatic {
 public:
  virtual ~ITrainPneumatic() = default;

  virtual float TrainLinePressure() const = 0;
  virtual float BrakeLinePressure() const = 0;
  virtual float BrakeCylinderPressure() const = 0;
  // The compressor is charging the train line.
  virtual bool CompressorRunning() const = 0;
  // The cylinder pressure fell during the last step.
  virtual bool BrakeRelease() const = 0;
  // The cylinder pressure rose during the last step.
  virtual bool BrakeCharge() const = 0;
};

}  // namespace Kovrail
